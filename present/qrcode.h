// A QR code as a matrix of dark and light modules, from one encoder (the QR Code generator
// library) for every view; each view draws the modules with its own primitives.
#pragma once

#include <string_view>
#include <vector>

namespace pelmora {

struct QrMatrix {
    int size = 0;              // modules a side; 0 when the text could not be encoded
    std::vector<bool> modules; // row by row, true for dark
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y * size + x)]; }
};

// Light modules a side around the code, which a reader needs to find it.
inline constexpr int kQrQuietZone = 4;

// The code of a UTF-8 text at error correction level M (raised where the size allows);
// an empty matrix for a text over what a code can hold.
QrMatrix qrMatrix(std::string_view text);

} // namespace pelmora
