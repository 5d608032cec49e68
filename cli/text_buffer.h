// A growing text that writers fill through a pointer: Room(n) makes n bytes writable at the
// end, and SetEnd marks how far they were written. The result texts are written into it
// straight from the core's writers, which may store past their text's end (the room they ask
// for covers that); only the bytes up to the end count.
//
// A buffer may begin in memory lent to it, which its owner keeps for as long as the buffer
// (and any it is moved into) is in use; it grows out of it into memory of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace pavik::cli {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::size_t capacity) { Reserve(capacity); }
  // Empty, in the `capacity` bytes at `lent`.
  TextBuffer(char* lent, std::size_t capacity) : bytes_(lent), capacity_(capacity) {}
  // A moved-from buffer is empty and holds no bytes.
  TextBuffer(TextBuffer&& other) noexcept
      : owned_(std::move(other.owned_)),
        bytes_(std::exchange(other.bytes_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    owned_ = std::move(other.owned_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  // The text becomes `text`.
  TextBuffer& operator=(std::string_view text) {
    Clear();
    Append(text);
    return *this;
  }

  // At least `n` writable bytes at End().
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) [[unlikely]]
      Reserve(size_ + n);
    return bytes_ + size_;
  }
  void SetEnd(const char* end) { size_ = static_cast<std::size_t>(end - bytes_); }

  void Append(std::string_view text) {
    char* at = Room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  void Push(char c) {
    *Room(1) = c;
    ++size_;
  }

  std::string_view View() const { return {bytes_, size_}; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }
  // Drops the first `count` bytes.
  void EraseFront(std::size_t count) {
    std::memmove(bytes_, bytes_ + count, size_ - count);
    size_ -= count;
  }
  // Drops what lies after the first `size` bytes.
  void Truncate(std::size_t size) { size_ = size; }

  // Capacity for `capacity` bytes in all; growth at least doubles it.
  void Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    const std::size_t grown = capacity < 2 * capacity_ ? 2 * capacity_ : capacity;
    std::unique_ptr<char[]> bytes(new char[grown]);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_, size_);
    owned_ = std::move(bytes);
    bytes_ = owned_.get();
    capacity_ = grown;
  }

 private:
  std::unique_ptr<char[]> owned_;  // none while the bytes are lent
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace pavik::cli
