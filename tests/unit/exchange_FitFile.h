#pragma once
// Writes small FIT files for the tests: definition and data messages (normal
// and compressed-timestamp headers, developer fields), the header with its
// checksum and the file's checksum, all as the format lays them out.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exchange/FitReader.h"

namespace paceward::exchange::testing {

class FitFile {
 public:
  struct Field {
    std::uint8_t number;
    std::uint8_t size;
  };

  FitFile& define(int local, std::uint16_t message, std::vector<Field> fields,
                  bool bigEndian = false, std::vector<std::uint8_t> developerSizes = {}) {
    const bool developer = !developerSizes.empty();
    put(static_cast<std::uint8_t>(0x40 | (developer ? 0x20 : 0) | local));
    put(0);
    put(bigEndian ? 1 : 0);
    putNumber(message, 2, bigEndian);
    put(static_cast<std::uint8_t>(fields.size()));
    for (const Field& field : fields) {
      put(field.number);
      put(field.size);
      put(field.size == 1 ? 0x00 : 0x86);  // enum, or uint32 (the size is what counts)
    }
    if (developer) {
      put(static_cast<std::uint8_t>(developerSizes.size()));
      for (std::size_t i = 0; i < developerSizes.size(); ++i) {
        put(static_cast<std::uint8_t>(i));
        put(developerSizes[i]);
        put(0);
      }
    }
    definitions_[local] = {bigEndian, std::move(fields), std::move(developerSizes)};
    return *this;
  }

  // One value for each defined field, in order; developer fields get bytes of 0xAB.
  FitFile& data(int local, const std::vector<std::uint64_t>& values) {
    put(static_cast<std::uint8_t>(local));
    return values_(local, values);
  }

  FitFile& compressed(int local, int timeOffset, const std::vector<std::uint64_t>& values) {
    put(static_cast<std::uint8_t>(0x80 | (local << 5) | (timeOffset & 0x1F)));
    return values_(local, values);
  }

  // Bytes as they are, for records no writer would make.
  FitFile& raw(const std::string& bytes) {
    records_ += bytes;
    return *this;
  }

  // The whole file: header (14 bytes with its checksum, or 12 without), records, checksum.
  std::string bytes(bool headerChecksum = true) const {
    std::string header;
    header.push_back(static_cast<char>(headerChecksum ? 14 : 12));
    header.push_back(0x20);                     // protocol 2.0
    header.push_back(static_cast<char>(0x4E));  // profile 21.x, little-endian
    header.push_back(static_cast<char>(0x08));
    for (int i = 0; i < 4; ++i)
      header.push_back(static_cast<char>((records_.size() >> (8 * i)) & 0xFF));
    header += ".FIT";
    if (headerChecksum) {
      const std::uint16_t crc = fitCrc(header);
      header.push_back(static_cast<char>(crc & 0xFF));
      header.push_back(static_cast<char>(crc >> 8));
    }
    std::string file = header + records_;
    const std::uint16_t crc = fitCrc(file);
    file.push_back(static_cast<char>(crc & 0xFF));
    file.push_back(static_cast<char>(crc >> 8));
    return file;
  }

 private:
  struct Definition {
    bool bigEndian;
    std::vector<Field> fields;
    std::vector<std::uint8_t> developerSizes;
  };

  FitFile& values_(int local, const std::vector<std::uint64_t>& values) {
    const Definition& definition = definitions_.at(local);
    for (std::size_t i = 0; i < definition.fields.size(); ++i) {
      putNumber(values.at(i), definition.fields[i].size, definition.bigEndian);
    }
    for (const std::uint8_t size : definition.developerSizes) records_.append(size, '\xAB');
    return *this;
  }

  void put(std::uint8_t byte) { records_.push_back(static_cast<char>(byte)); }

  void putNumber(std::uint64_t value, std::size_t size, bool bigEndian) {
    for (std::size_t i = 0; i < size; ++i) {
      // A field wider than the value (an array, a string) is padded with zeros.
      const std::size_t shift = 8 * (bigEndian ? size - 1 - i : i);
      put(static_cast<std::uint8_t>(shift < 64 ? (value >> shift) & 0xFF : 0));
    }
  }

  std::string records_;
  std::map<int, Definition> definitions_;
};

// The fields of a session message the reader takes, with a timestamp.
inline const std::vector<FitFile::Field> kSessionFields = {{253, 4}, {2, 4}, {5, 1}, {6, 1},
                                                           {7, 4},   {8, 4}, {9, 4}};

}  // namespace paceward::exchange::testing
