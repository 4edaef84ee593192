// A serial port whose received bytes a test schedules on the event loop, and which keeps
// what was written to it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "base/ports.h"

namespace solmir::test {

class ScriptedPort : public SerialPort {
 public:
  explicit ScriptedPort(EventLoop& loop) : loop_(loop) {}
  // Delivers bytes after delay_ms, as one arrival.
  void arrive(std::string bytes, int delay_ms = 0) {
    loop_.post(delay_ms, [this, bytes] {
      rx += bytes;
      if (on_bytes_arrived) on_bytes_arrived();
    });
  }
  bool open(const std::string&) override { return open_ = true; }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }
  void write(std::string_view b) override { written += b; }
  std::string read(std::size_t n) override {
    std::string s = rx.substr(0, std::min(n, rx.size()));
    rx.erase(0, s.size());
    return s;
  }
  std::size_t bytes_available() const override { return rx.size(); }
  void discard_buffers() override { rx.clear(); }
  void set_dtr(bool) override {}
  void set_rts(bool) override {}
  std::string rx, written;

 private:
  EventLoop& loop_;
  bool open_ = true;
};

}  // namespace solmir::test
