/*
 * Builds in memory the bytes of a form and of its binary side file, for tests that write both to a
 * drive, work on them and compare the result byte for byte. The two halves depend on each other:
 * the form text names its icon and its note by hexadecimal offsets, and these follow from the
 * order and the sizes of the records in the side file. Text is written here with plain line feeds
 * and passes through one converter, while record lengths are counted after that conversion. A
 * change to a record's size or place therefore needs a matching change in the form text.
 */
#pragma once
// A form file in the full format a form designer writes, with its side file,
// for the form-file tests. Lines end with CR LF.
#include <cstdint>
#include <string>

// Lines joined with CR LF (and one after the last).
inline std::string CrLf(const std::string& lf)
{
    std::string out;
    // Only a line feed in the input yields a CR LF, so text that doesn't end with one gets none at
    // its end, as with the shop note. Input that already holds CR LF would come out as CR CR LF.
    for (char c : lf) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A side-file record: 32-bit little-endian byte count, then the bytes.
inline std::string SideRecord(const std::string& bytes)
{
    // The count covers the payload alone, not its own four bytes, so a record takes up size + 4
    // bytes.
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string out;
    // Shifting picks the bytes lowest first whatever the byte order of the machine: a length of 16
    // gives 10 00 00 00.
    for (int k = 0; k < 4; ++k)
        out += static_cast<char>((n >> (8 * k)) & 0xFF);
    return out + bytes;
}

// The icon record (16 binary bytes) at 0000, the note text at 0014.
inline const std::string kShopIcon = std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xff\x7f", 16);
// Quotes, line ends and a tab make this a text for the side file rather than for a quoted literal
// on one line. With its two CR LF pairs it is 60 bytes long, and \xe9 is a single byte, not a
// UTF-8 sequence.
inline const std::string kShopNote = CrLf("Prices include tax.\nOffer ends \"soon\".\n\tSee the \xe9tiquette.");

// The order fixes the offsets used in the form: the icon record takes 4 + 16 = 20 bytes, so the
// note's record starts at 20, which is 0014 in hexadecimal. The whole file has 20 + 4 + 60 = 84
// bytes.
inline std::string ShopSideFile() { return SideRecord(kShopIcon) + SideRecord(kShopNote); }

inline std::string ShopForm()
{
    // The raw string needs its FRM delimiter because the caption "(none)" holds a parenthesis
    // followed by a quote, which would end a plain one. Blanks at line ends, as after the names on
    // Begin lines, are part of the compared bytes and must survive editing.
    return CrLf(R"FRM(VERSION 5.00
Object = "{230E79DE-F0AF-46DC-B272-607B57814259}#2.0#0"; "mscomctl.OCX"
Object = "{CB677BAF-F2C5-4475-AA7D-0E520D6E7978}#1.2#0"; "COMDLG32.OCX"
Begin VB.Form frmShop 
   Caption         =   "Shop ""Deluxe"" Viewer"
   ClientHeight    =   5010
   ClientLeft      =   60
   ClientTop       =   630
   ClientWidth     =   8025
   BeginProperty Font 
      Name            =   "Arial"
      Size            =   8.25
      Charset         =   0
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   Icon            =   "frmShop.frx":0000
   KeyPreview      =   -1  'True
   NegotiateToolbars=   0   'False
   ScaleHeight     =   5010
   ScaleWidth      =   8025
   StartUpPosition =   3  'Windows Default
   Begin VB.Frame fraTools 
      Caption         =   "Tools"
      Height          =   1215
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   3015
      Begin VB.CommandButton cmdGo 
         Caption         =   "&Go"
         Height          =   375
         Index           =   0
         Left            =   120
         TabIndex        =   1
         Top             =   240
         Width           =   855
      End
      Begin VB.CommandButton cmdGo 
         Caption         =   "&Stop"
         Height          =   375
         Index           =   1
         Left            =   1080
         TabIndex        =   2
         Top             =   240
         Width           =   855
      End
   End
   Begin MSComctlLib.ListView lvwItems 
      Height          =   2055
      Left            =   120
      TabIndex        =   3
      Top             =   1440
      Width           =   4215
      _ExtentX        =   7435
      _ExtentY        =   3625
      View            =   3
      LabelWrap       =   -1  'True
      _Version        =   393217
      ForeColor       =   -2147483640
      BackColor       =   &H00FFFFFF&
      BeginProperty Font {323A01DF-26A6-4411-9BF2-D21010DC9DED} 
         Name            =   "Tahoma"
         Size            =   9
         Charset         =   0
         Weight          =   700
         Underline       =   0   'False
         Italic          =   -1  'True
         Strikethrough   =   0   'False
      EndProperty
      Object.Tag             =   "items"
      NumItems        =   0
   End
   Begin VB.Label lblNote 
      Caption         =   $"frmShop.frx":0014
      Height          =   855
      Left            =   4440
      TabIndex        =   4
      Top             =   120
      Width           =   3495
   End
   Begin MSComDlg.CommonDialog dlgFiles 
      Left            =   7440
      Top             =   4440
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
      Begin VB.Menu mnuOpen 
         Caption         =   "&Open..."
         Shortcut        =   ^O
      End
      Begin VB.Menu mnuRecent 
         Caption         =   "&Recent Files"
         Begin VB.Menu mnuRecentItem 
            Caption         =   "(none)"
            Index           =   0
         End
         Begin VB.Menu mnuRecentItem 
            Caption         =   "Second"
            Index           =   1
            Visible         =   0   'False
         End
      End
      Begin VB.Menu mnuSep 
         Caption         =   "-"
      End
      Begin VB.Menu mnuExit 
         Caption         =   "E&xit"
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "&Help"
      Begin VB.Menu mnuHelpTopics 
         Caption         =   "&Contents"
         Shortcut        =   {F1}
      End
   End
End
Attribute VB_Name = "frmShop"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub cmdGo_Click(Index As Integer)
    ' Begin and End in the code are no blocks
    If Index = 1 Then End
End Sub
)FRM");
}
