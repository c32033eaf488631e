#pragma once

#include <libxml/xmlstring.h>

// libxml2 spells its texts as unsigned bytes; ours are UTF-8 in plain chars. Its own BAD_CAST is
// a C cast, which would also strip a const without a word.
inline const xmlChar* xmlText(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}
