#pragma once
// The names in the player template that generation and compilation rely on.

inline constexpr const char* kPlayerSourceFolder = "Player Source";
inline constexpr const char* kTemplateProjectFile = "CatPlayr.VBP";
inline constexpr const char* kOrderFormFile = "catOrder.frm";
inline constexpr const char* kMainFormFile = "CatPX.frm";
inline constexpr const char* kExeNameKey = "ExeName32=";

inline constexpr const char* kMenuClass = "VB.Menu";
inline constexpr const char* kButtonClass = "VB.CommandButton";
inline constexpr const char* kLabelClass = "VB.Label";
inline constexpr const char* kCommonDialogClass = "MSComDlg.CommonDialog";

// The player compiler, as registered with the installation.
inline constexpr const char* kCompilerName = "vb32.exe";
