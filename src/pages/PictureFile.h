#pragma once
// Loading a picture file named by a Windows path, for the splash preview.
#include <QImage>

#include <string>

// The picture, or a null image when loading fails for any reason: an empty
// name, no such file, an unmapped drive, not a picture. A ".DIB" file holds
// BMP data and is read as such; other files are recognised by their content.
QImage LoadPicture(const std::string& windowsPath);
