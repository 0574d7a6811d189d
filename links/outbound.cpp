/*
 * Turns the outbound link rules into concrete text. commandLine and addressOf add and strip
 * kCommandPrefix, fileAddress builds a percent-encoded file: address from a Windows path, and
 * linkOf maps a clicked control to an address and window style. launch joins these and hands the
 * command line to the view's Launcher; nothing here keeps state.
 */
#include "outbound.h"

#include "addresses.h"

#include "scoring/scheme.h"

namespace pelmora::outbound {

std::u16string commandLine(std::u16string_view address) {
    std::u16string line;
    // Reserving the exact final size lets both appends fit without growing the string again.
    line.reserve(kCommandPrefix.size() + address.size());
    return line.append(kCommandPrefix).append(address);
}

std::u16string_view addressOf(std::u16string_view commandLine) {
    return commandLine.starts_with(kCommandPrefix) ? commandLine.substr(kCommandPrefix.size())
                                                   : commandLine;
}

std::u16string fileAddress(std::u16string_view windowsPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string address = u"file:///";
    // Takes one UTF-8 byte and keeps it if plain, else writes uppercase %XX, so a space becomes
    // %20 and é (C3 A9) becomes %C3%A9.
    auto byte = [&](unsigned value) {
        const bool plain = (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
                           (value >= '0' && value <= '9') || value == '-' || value == '.' ||
                           value == '_' || value == '~' || value == '/' || value == ':';
        if (plain)
            address += char16_t(value);
        else
            address.append({u'%', char16_t(kHex[value >> 4]), char16_t(kHex[value & 15])});
    };
    for (std::size_t i = 0; i < windowsPath.size(); ++i) {
        char32_t c = windowsPath[i];
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate is encoded on its own as three
        // bytes.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < windowsPath.size() &&
            windowsPath[i + 1] >= 0xdc00 && windowsPath[i + 1] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (windowsPath[++i] - 0xdc00);
        if (c == u'\\')
            c = u'/';
        // UTF-8, a byte at a time.
        if (c < 0x80) {
            byte(unsigned(c));
        } else if (c < 0x800) {
            byte(0xc0 | unsigned(c >> 6));
            byte(0x80 | unsigned(c & 0x3f));
        } else if (c < 0x10000) {
            byte(0xe0 | unsigned(c >> 12));
            byte(0x80 | unsigned((c >> 6) & 0x3f));
            byte(0x80 | unsigned(c & 0x3f));
        } else {
            byte(0xf0 | unsigned(c >> 18));
            byte(0x80 | unsigned((c >> 12) & 0x3f));
            byte(0x80 | unsigned((c >> 6) & 0x3f));
            byte(0x80 | unsigned(c & 0x3f));
        }
    }
    return address;
}

bool verdictOpensConsultation(std::string_view caption) {
    // A whitelist rather than "anything but the two waiting captions": a caption the sheet
    // never writes (empty, or changed by hand) opens nothing.
    return caption == scheme::kVerdictPass || caption == scheme::kVerdictShort;
}

std::optional<Link> linkOf(std::string_view control, std::string_view verdictCaption) {
    if (control == "在线咨询")
        return Link{kConsultationAddress, kWindowNormal};
    if (control == "评分结果" && verdictOpensConsultation(verdictCaption))
        return Link{kConsultationAddress, kWindowNormal};
    if (control == "logo" || control == "Vastrel")
        return Link{kSiteAddress, kWindowHidden};
    return std::nullopt;
}

void launch(Launcher& launcher, const Link& link) {
    launcher.launch(commandLine(link.address), link.windowStyle);
}

} // namespace pelmora::outbound
