VERSION 5.00
Object = "{CB677BAF-F2C5-4475-AA7D-0E520D6E7978}#1.2#0"; "COMDLG32.OCX"
Begin VB.Form CatPX 
   BackColor       =   &H00C0C0C0&
   Caption         =   "Catalog"
   ClientHeight    =   6570
   ClientLeft      =   165
   ClientTop       =   735
   ClientWidth     =   9480
   BeginProperty Font 
      Name            =   "Arial"
      Size            =   8.25
      Charset         =   0
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   Icon            =   "CatPX.frx":0000
   KeyPreview      =   -1  'True
   LinkTopic       =   "Form1"
   ScaleHeight     =   6570
   ScaleWidth      =   9480
   StartUpPosition =   2  'CenterScreen
   Begin VB.PictureBox picPage 
      BackColor       =   &H00FFFFFF&
      BorderStyle     =   0  'None
      Height          =   5535
      Left            =   30
      ScaleHeight     =   5535
      ScaleWidth      =   9420
      TabIndex        =   9
      Top             =   495
      Width           =   9420
   End
   Begin VB.CommandButton btnHome 
      Caption         =   "&Home"
      Height          =   375
      Left            =   30
      TabIndex        =   0
      ToolTipText     =   "Go to the catalog's home page"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnIndex 
      Caption         =   "&Index"
      Height          =   375
      Left            =   885
      TabIndex        =   1
      ToolTipText     =   "Look up a keyword"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnFind 
      Caption         =   "&Find"
      Height          =   375
      Left            =   1740
      TabIndex        =   2
      ToolTipText     =   "Search the text of every page"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnHistory 
      Caption         =   "Hi&story"
      Height          =   375
      Left            =   2595
      TabIndex        =   3
      ToolTipText     =   "Pages you have seen"
      Top             =   60
      Width           =   960
   End
   Begin VB.CommandButton btnBack 
      Caption         =   "&Back"
      Height          =   375
      Left            =   3570
      TabIndex        =   4
      ToolTipText     =   "Back to the page before"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnPrev 
      Caption         =   "<< &Prev"
      Height          =   375
      Left            =   4425
      TabIndex        =   5
      ToolTipText     =   "Previous item"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnNext 
      Caption         =   "&Next >>"
      Height          =   375
      Left            =   5280
      TabIndex        =   6
      ToolTipText     =   "Next item"
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnOrder 
      Caption         =   "&Order"
      Height          =   375
      Left            =   6135
      TabIndex        =   7
      ToolTipText     =   "How to order"
      Top             =   60
      Width           =   960
   End
   Begin VB.CommandButton btnViewOrder 
      Caption         =   "&View Order"
      Height          =   375
      Left            =   7110
      TabIndex        =   8
      ToolTipText     =   "The items you have chosen"
      Top             =   60
      Width           =   960
   End
   Begin MSComDlg.CommonDialog CommonDialog1 
      Left            =   8880
      Top             =   5880
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
      Begin VB.Menu mnuPrintCurrent 
         Caption         =   "&Print Page"
         Shortcut        =   ^P
      End
      Begin VB.Menu mnuPrintSetup 
         Caption         =   "Print &Setup..."
      End
      Begin VB.Menu mnuSpace0 
         Caption         =   "-"
      End
      Begin VB.Menu mnuExit 
         Caption         =   "E&xit"
      End
   End
   Begin VB.Menu mnuSearch 
      Caption         =   "&Search"
      Begin VB.Menu mnuTextSearch 
         Caption         =   "&Find Text..."
         Shortcut        =   ^F
      End
      Begin VB.Menu mnuShow 
         Caption         =   "&Show Matches"
         Begin VB.Menu mnuShowNext 
            Caption         =   "&Next Match"
            Shortcut        =   {F3}
         End
         Begin VB.Menu mnuShowPrev 
            Caption         =   "&Previous Match"
            Shortcut        =   +{F3}
         End
      End
      Begin VB.Menu mnuClear 
         Caption         =   "&Clear Matches"
      End
      Begin VB.Menu mnuSpace4 
         Caption         =   "-"
      End
      Begin VB.Menu mnuIndex 
         Caption         =   "&Keyword Index..."
         Shortcut        =   ^K
      End
      Begin VB.Menu mnuSpace3 
         Caption         =   "-"
      End
      Begin VB.Menu mnuGoHome 
         Caption         =   "Go to &Home Page"
      End
   End
   Begin VB.Menu mnuEdit 
      Caption         =   "&Edit"
      Begin VB.Menu mnuCopy 
         Caption         =   "&Copy"
         Shortcut        =   ^C
      End
      Begin VB.Menu mnuSelectAll 
         Caption         =   "Select &All"
         Shortcut        =   ^A
      End
      Begin VB.Menu mnuSpace2 
         Caption         =   "-"
      End
      Begin VB.Menu mnuOrderForm 
         Caption         =   "&Order Form..."
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "&Help"
      Begin VB.Menu mnuHelpTopics 
         Caption         =   "&Help Topics"
         Shortcut        =   {F1}
      End
      Begin VB.Menu mnuAbout 
         Caption         =   "&About This Catalog..."
      End
   End
End
Attribute VB_Name = "CatPX"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

' The catalog player's main window: the page area, the button bar and the
' menus. The Catalog Wizard hides the buttons and menus of the features a
' title does without and moves the button bar to the edge chosen for it.

Private Sub Form_Load()
    TitleBase = TitleFromCommandLine()
    If Len(CommonDialog1.HelpFile) = 0 Then mnuHelpTopics.Visible = False
    ShowPage HomePage
End Sub

Private Sub ShowPage(ByVal contextString As String)
    RememberPage contextString
    picPage.Cls
    picPage.Print contextString
End Sub

Private Sub btnHome_Click()
    ShowPage HomePage
End Sub

Private Sub btnBack_Click()
    Dim page As String
    page = PreviousPage()
    If Len(page) > 0 Then
        CurrentPage = ""
        ShowPage page
    End If
End Sub

Private Sub btnOrder_Click()
    frmOrder.Show vbModal, Me
End Sub

Private Sub mnuOrderForm_Click()
    btnOrder_Click
End Sub

Private Sub mnuGoHome_Click()
    btnHome_Click
End Sub

Private Sub mnuExit_Click()
    Unload Me
End Sub

Private Sub mnuPrintSetup_Click()
    CommonDialog1.ShowPrinter
End Sub

Private Sub mnuHelpTopics_Click()
    CommonDialog1.HelpCommand = cdlHelpContents
    CommonDialog1.ShowHelp
End Sub
