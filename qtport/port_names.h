// How a port number becomes a device. On Linux number n is /dev/ttyACM<n> when it exists
// (the Arduino Uno's USB link), else /dev/ttyUSB<n> (the Nano's USB-serial chip); the legacy
// /dev/ttyS ports, which always open, are never reached by a number. On Windows n is COM<n>.
// A name that is not a number (a device path such as /dev/pts/4 or /dev/serial/by-id/...,
// or COM3) is used as it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace solmir::qt {

// The device folder: $SOLMIR_DEVICE_DIR when set (tests point it elsewhere), else /dev.
std::filesystem::path default_device_dir();

// The device of a port name (see above); dev_dir replaces /dev.
std::string device_for_port(const std::string& name, const std::filesystem::path& dev_dir);

// The serial port devices present now, as full paths (Linux: ttyACM<n> and ttyUSB<n> of
// dev_dir), sorted.
std::vector<std::string> list_port_devices(const std::filesystem::path& dev_dir);

// The text the `port` box takes for a device: its number when that number leads back to it,
// else the device path. For a device that has just gone (removed), the number it had.
std::string port_text_for_device(const std::string& device, const std::filesystem::path& dev_dir,
                                 bool removed = false);

// A serial port the `port` box offers: the text the box takes for it (port_text_for_device),
// its device, and what the system says of it ("Arduino Uno", a maker's name), maybe empty.
struct PortEntry {
  std::string text;
  std::string device;
  std::string description;
};

// The serial ports present now, for the list of the `port` box: the numbered devices of
// dev_dir (list_port_devices), then, when dev_dir is the system's own device folder, every
// other serial port the system knows (a Raspberry Pi's UART, a Bluetooth port, ...), which
// only its path reaches. Sorted by number, then by path.
std::vector<PortEntry> list_port_entries(const std::filesystem::path& dev_dir);

}  // namespace solmir::qt
