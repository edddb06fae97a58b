// UTF-8, the text of the system's strings.
#pragma once

#include <string>

// The next character of UTF-8 text; a byte that does not start a valid sequence stands for
// its Latin-1 character.
char32_t NextCharacter(const unsigned char*& text, const unsigned char* end);
// Appends the character's UTF-8 bytes.
void AppendUtf8(std::string& text, char32_t character);
