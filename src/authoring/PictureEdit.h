#pragma once
// Setting the picture of a page's pane: the file copied into the title's
// folder, a Media Elements row added (or the one naming that copy reused),
// the pane pointing at it with the embedded-window string the player reads.
#include "authoring/EditCommand.h"
#include "compiled/Pictures.h"

#include <cstdint>
#include <memory>
#include <string>

// picture: the Windows path of the file; titleFolder: the title's folder
// ("D:\Titles\"). Refused, with nothing copied: a file that cannot be read,
// one that is not a BMP, PNG, JPEG or GIF picture, one larger than the player
// shows (compiled/Pictures.h), a pane that is not there.
// The copy keeps the file's name unless another file of that name is there
// already ("ITEM1_2.PNG"); a copy with the same bytes is reused. Undo gives
// back the pane and the media rows; the copied file stays in the folder.
std::unique_ptr<EditCommand> SetPanePicture(std::int32_t pageId, int pageIndex, const std::string& picture,
                                            const std::string& titleFolder);
