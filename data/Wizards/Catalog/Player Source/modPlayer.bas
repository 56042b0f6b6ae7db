Attribute VB_Name = "modPlayer"
Option Explicit

' What the catalog player shares between its forms: the title it shows and
' the pages it has been to.

Public TitleBase As String          ' the title's path without extension
Public HistoryList As New Collection ' context strings of the pages shown, oldest first
Public CurrentPage As String

Public Const HomePage As String = "Home"
Public Const MaxHistory As Integer = 50

' Remembers a page for the history list and the Back button.
Public Sub RememberPage(ByVal contextString As String)
    If Len(CurrentPage) > 0 Then
        HistoryList.Add CurrentPage
        If HistoryList.Count > MaxHistory Then HistoryList.Remove 1
    End If
    CurrentPage = contextString
End Sub

' The page to go back to, or "" when there is none.
Public Function PreviousPage() As String
    If HistoryList.Count = 0 Then
        PreviousPage = ""
    Else
        PreviousPage = HistoryList(HistoryList.Count)
        HistoryList.Remove HistoryList.Count
    End If
End Function

' The title named on the command line, without quotes.
Public Function TitleFromCommandLine() As String
    Dim t As String
    t = Trim$(Command$)
    If Left$(t, 1) = Chr$(34) And Right$(t, 1) = Chr$(34) And Len(t) >= 2 Then
        t = Mid$(t, 2, Len(t) - 2)
    End If
    TitleFromCommandLine = t
End Function
