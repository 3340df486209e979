// The encoder of "-lh5-", the counterpart of Lh5Decoder: matches within an 8 KB window found
// through hash chains, written in blocks of static Huffman codes. Used to build the installation
// kit's archives and in tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace setup {

std::string encodeLh5(const std::uint8_t* data, std::size_t size);
inline std::string encodeLh5(const std::string& data) {
  return encodeLh5(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

}  // namespace setup
