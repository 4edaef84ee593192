/*
 * Maps port numbers to serial device paths and back, and lists the serial ports present. On Linux
 * a number n leads to dev_dir/ttyACM<n> when that file exists, else to dev_dir/ttyUSB<n>; on
 * Windows it leads to COM<n>. port_text_for_device inverts device_for_port, giving the number only
 * when it leads back to the same device. list_port_entries joins the numbered devices of
 * list_port_devices with the descriptions Qt reports, and adds Qt's other ports when dev_dir is
 * /dev.
 */
#include "qtport/port_names.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace solmir::qt {

namespace {

// True only for a non-empty run of ASCII digits, so "", "-1" and "+3" are all refused.
bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of a device name "ttyACM<n>" / "ttyUSB<n>" (or "COM<n>"), or -1.
long number_of(const std::string& file_name) {
#ifdef _WIN32
  const char* prefixes[] = {"COM"};
#else
  const char* prefixes[] = {"ttyACM", "ttyUSB"};
#endif
  // rfind(p, 0) == 0 tests that the name starts with p, and the rest must be all digits:
  // "ttyUSB12" gives 12, while "ttyACM" and "ttyACM0a" give -1.
  for (const std::string p : prefixes) {
    if (file_name.rfind(p, 0) == 0 && all_digits(file_name.substr(p.size())))
      return std::stol(file_name.substr(p.size()));
  }
  return -1;
}

}  // namespace

std::filesystem::path default_device_dir() {
  const char* d = std::getenv("SOLMIR_DEVICE_DIR");
  // An empty variable counts as unset.
  return d && *d ? std::filesystem::path(d) : std::filesystem::path("/dev");
}

std::string device_for_port(const std::string& name, const std::filesystem::path& dev_dir) {
  // Paths such as "/dev/pts/4" and names such as "COM3" are returned unchanged.
  if (!all_digits(name)) return name;
  // Going through stol drops leading zeros, so "007" leads to ttyACM7.
  const std::string n = std::to_string(std::stol(name));
#ifdef _WIN32
  (void)dev_dir;
  return "COM" + n;
#else
  std::error_code ec;
  const auto acm = dev_dir / ("ttyACM" + n);
  // exists with an error_code does not throw, and an error counts as absent. The ttyUSB path is
  // returned without checking that it exists.
  if (std::filesystem::exists(acm, ec)) return acm.string();
  return (dev_dir / ("ttyUSB" + n)).string();
#endif
}

std::vector<std::string> list_port_devices(const std::filesystem::path& dev_dir) {
  std::vector<std::string> found;
#ifdef _WIN32
  (void)dev_dir;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const std::string name = info.portName().toStdString();
    if (number_of(name) >= 0) found.push_back(name);
  }
#else
  std::error_code ec;
  // A missing or unreadable dev_dir gives an empty list rather than an exception, and the walk
  // stops at the first error.
  for (std::filesystem::directory_iterator it(dev_dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (number_of(it->path().filename().string()) >= 0) found.push_back(it->path().string());
  }
#endif
  // The sort is by plain text, so "ttyACM10" comes before "ttyACM2"; list_port_entries sorts again
  // by number.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<PortEntry> list_port_entries(const std::filesystem::path& dev_dir) {
  // What the system says of each port, by device (Linux: its path; Windows: "COM3").
  std::vector<std::pair<std::string, std::string>> known;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    QString about = info.description();
    // The manufacturer is appended unless the description already contains it: "USB Serial" with
    // maker "X" becomes "USB Serial, X".
    if (!info.manufacturer().isEmpty() && !about.contains(info.manufacturer()))
      about = about.isEmpty() ? info.manufacturer() : about + ", " + info.manufacturer();
#ifdef _WIN32
    known.emplace_back(info.portName().toStdString(), about.toStdString());
#else
    known.emplace_back(info.systemLocation().toStdString(), about.toStdString());
#endif
  }
  // The first match wins, and a device that Qt does not report gets an empty description.
  auto about_of = [&known](const std::string& device) {
    for (const auto& [d, about] : known)
      if (d == device) return about;
    return std::string();
  };
  std::vector<PortEntry> out;
  for (const std::string& device : list_port_devices(dev_dir))
    out.push_back({port_text_for_device(device, dev_dir), device, about_of(device)});
  std::error_code ec;
  // This is false whenever either path cannot be resolved, and then only the numbered devices are
  // listed.
  const bool system_dev = std::filesystem::equivalent(dev_dir, "/dev", ec);
  if (system_dev) {
    for (const auto& [device, about] : known) {
      const bool listed = std::any_of(out.begin(), out.end(),
                                      [&](const PortEntry& e) { return e.device == device; });
      // Qt's extra ports, such as ttyS0, fail number_of, so their text is their path.
      if (!listed) out.push_back({port_text_for_device(device, dev_dir), device, about});
    }
  }
  auto number = [](const PortEntry& e) {
    // Texts that are not numbers sort after every numbered one, ordered among themselves by text;
    // "2" comes before "10".
    return all_digits(e.text) ? std::stol(e.text) : std::numeric_limits<long>::max();
  };
  std::stable_sort(out.begin(), out.end(), [&](const PortEntry& a, const PortEntry& b) {
    return number(a) != number(b) ? number(a) < number(b) : a.text < b.text;
  });
  return out;
}

std::string port_text_for_device(const std::string& device, const std::filesystem::path& dev_dir,
                                 bool removed) {
  // Taking only the file name lets both a full path and a bare name work.
  const std::string name = std::filesystem::path(device).filename().string();
  const long n = number_of(name);
  if (n < 0) return device;
  const std::string text = std::to_string(n);
#ifndef _WIN32
  // A ttyACM device was what its number led to; a ttyUSB one, unless a ttyACM of the same
  // number is there.
  if (removed) {
    std::error_code ec;
    // A removed device can no longer be found by device_for_port. A ttyACM device keeps its
    // number, and a ttyUSB device keeps its number only if no ttyACM of that number exists now.
    const bool acm_there = std::filesystem::exists(dev_dir / ("ttyACM" + text), ec);
    return name.rfind("ttyACM", 0) == 0 || !acm_there ? text : device;
  }
#else
  (void)removed;
#endif
  // For "/dev/ttyUSB0" while /dev/ttyACM0 exists, the number leads elsewhere, so the path is
  // returned.
  return device_for_port(text, dev_dir) == device ? text : device;
}

}  // namespace solmir::qt
