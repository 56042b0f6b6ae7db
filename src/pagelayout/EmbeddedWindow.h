#pragma once
// The embedded-window string of a picture pane, as the project's Panes rows
// and the compiled title's placeholders hold it.
#include <string>

// The picture file that an embedded-window string names
// ("{ewl PXIMG,PXIMAGE, !ITEM1.BMP}" gives "ITEM1.BMP"), or "".
std::string EmbeddedPictureName(const std::string& embeddedWindow);
