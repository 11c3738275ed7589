#pragma once
// Texts from the game's files are bytes. They are shown as UTF-8 when they are valid UTF-8 and as
// Latin-1 otherwise, so a name the game wrote in a Windows code page still reads sensibly.

#include <QString>

#include <string>
#include <string_view>

namespace orbitra {

QString gameText(std::string_view bytes);

}  // namespace orbitra
