#include "qrcode.h"

#include <qrcodegen/qrcodegen.hpp>

#include <string>

namespace pelmora {

QrMatrix qrMatrix(std::string_view text) {
    // Bytes at the lowest level a version 40 code holds; the library throws beyond it, and
    // the page's module does not catch.
    constexpr std::size_t kMostBytes = 2953;
    if (text.size() > kMostBytes)
        return {};
    const std::string zeroEnded(text);
    if (zeroEnded.find('\0') != std::string::npos)
        return {};
    using qrcodegen::QrCode;
    const QrCode code = QrCode::encodeText(
        zeroEnded.c_str(), text.size() > 2331 ? QrCode::Ecc::LOW : QrCode::Ecc::MEDIUM);
    QrMatrix matrix;
    matrix.size = code.getSize();
    matrix.modules.reserve(static_cast<std::size_t>(matrix.size * matrix.size));
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            matrix.modules.push_back(code.getModule(x, y));
    return matrix;
}

} // namespace pelmora
