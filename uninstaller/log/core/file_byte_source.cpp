#include "log/core/file_byte_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dellwyn {
namespace {

class FileBytes final : public ByteSource {
 public:
  FileBytes(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
  ~FileBytes() override { std::fclose(file_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::size_t Read(char* buffer, std::size_t capacity) override {
    return std::fread(buffer, 1, capacity, file_);
  }
  std::uint64_t Size() const override { return size_; }

 private:
  std::FILE* file_;
  std::uint64_t size_;
};

class Memory final : public ByteSource {
 public:
  explicit Memory(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// The size of an open file, left at its start, or -1 when it is a directory or a device:
// nothing a log can be read from. Where the C library opens a directory at all, it may
// report a size for it, but reading fails.
long ReadableSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  if (std::fgetc(file) == EOF && std::ferror(file)) return -1;
  return std::fseek(file, 0, SEEK_SET) == 0 ? size : -1;
}

}  // namespace

std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  const long size = ReadableSize(file);
  if (size < 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<FileBytes>(file, static_cast<std::uint64_t>(size));
}

std::unique_ptr<ByteSource> MemoryBytes(std::string bytes) {
  return std::make_unique<Memory>(std::move(bytes));
}

}  // namespace dellwyn
