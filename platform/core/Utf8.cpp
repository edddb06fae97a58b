/*
 * Converts between UTF-8 bytes and code points, one character per call. NextCharacter moves the
 * caller's pointer past what it read, by one byte when the sequence is invalid, so a loop over
 * damaged text still advances.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

char32_t NextCharacter(const unsigned char*& text, const unsigned char* end)
{
    // The first byte is read before any check against end, so text must be before end.
    unsigned char lead = *text;
    int length = lead < 0x80                    ? 1
                 : lead >= 0xC2 && lead <= 0xDF ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length <= 1 || end - text < length) {
        ++text;
        return lead;
    }
    // The second byte's range also rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char second = text[1];
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) {
        ++text;
        return lead;
    }
    // The mask keeps the lead's payload bits. For E2 82 AC, 0xE2 & 0x0F is 2, and the next two
    // bytes make it 0x82 and then 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            ++text;
            return lead;
        }
        value = value << 6 | (text[i] & 0x3F);
    }
    text += length;
    return value;
}

void AppendUtf8(std::string& text, char32_t character)
{
    const auto c = static_cast<std::uint32_t>(character);
    if (c < 0x80) {
        text += static_cast<char>(c);
        return;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // The lead takes the bits above the six-bit groups: 0x20AC gives 0xE0 | 2 = E2, then 82 and
    // AC.
    text += static_cast<char>(kLead[length] | c >> (6 * (length - 1)));
    for (int i = length - 2; i >= 0; --i)
        text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}
