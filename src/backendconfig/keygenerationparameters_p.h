// What a value must not contain to go into the parameter block of a key generation: the backend
// splits the block at line feeds and knows no escapes; a carriage return, a NUL or any other
// control character has no business in a parameter either.
#pragma once

#include <QString>

#include <algorithm>

namespace Tamber::_detail
{
inline bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}
}
