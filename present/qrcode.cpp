#include "qrcode.h"

// The library's C flavour: a failure is a return value, not an exception, and nothing of
// iostreams comes with it (the C++ flavour's error message drags the locale machinery into
// the page's module, before the form works).
#include <qrcodegen.h>

#include <cstdint>
#include <string>

namespace pelmora {

QrMatrix qrMatrix(std::string_view text) {
    // Bytes at the lowest level a version 40 code holds.
    constexpr std::size_t kMostBytes = 2953;
    if (text.size() > kMostBytes)
        return {};
    const std::string zeroEnded(text);
    if (zeroEnded.find('\0') != std::string::npos)
        return {};
    std::vector<std::uint8_t> code(qrcodegen_BUFFER_LEN_MAX), scratch(qrcodegen_BUFFER_LEN_MAX);
    if (!qrcodegen_encodeText(zeroEnded.c_str(), scratch.data(), code.data(),
                              text.size() > 2331 ? qrcodegen_Ecc_LOW : qrcodegen_Ecc_MEDIUM,
                              qrcodegen_VERSION_MIN, qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO,
                              true))
        return {};
    QrMatrix matrix;
    matrix.size = qrcodegen_getSize(code.data());
    matrix.modules.reserve(static_cast<std::size_t>(matrix.size * matrix.size));
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            matrix.modules.push_back(qrcodegen_getModule(code.data(), x, y));
    return matrix;
}

} // namespace pelmora
