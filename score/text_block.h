// Lines of text written straight into a string's bytes, and handed on a block at a time: the
// long outputs of the road (the note list, the card image's records) go to standard output
// without a copy per line, through one block whose memory is written once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace solmir::score {

// Takes a block of whole lines.
using LineFlush = std::function<void(std::string_view)>;

class TextBlock {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  // Appends to out; with flush, out is handed to it whenever it holds kBlock bytes or more.
  TextBlock(std::string& out, const LineFlush& flush)
      : out_(out), flush_(flush), used_(out.size()) {}
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  // What was not handed on stays in out.
  ~TextBlock() { out_.resize(used_); }

  // Where to write the next `bytes` bytes.
  char* room(std::size_t bytes) {
    if (out_.size() - used_ < bytes)
      out_.resize(std::max(used_ + bytes, (flush_ ? kBlock : 2 * out_.size()) + 64));
    return out_.data() + used_;
  }
  // `bytes` more were written at room().
  void wrote(std::size_t bytes) {
    used_ += bytes;
    if (flush_ && used_ >= kBlock) {
      flush_(std::string_view(out_.data(), used_));
      used_ = 0;
    }
  }

 private:
  std::string& out_;
  const LineFlush& flush_;
  std::size_t used_;  // out_'s bytes in use; the rest is room
};

}  // namespace solmir::score
