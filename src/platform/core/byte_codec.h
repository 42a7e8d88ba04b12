// SPDX-License-Identifier: MIT
#pragma once
// Compact binary writing and checked reading: unsigned and zig-zag varints, raw floats,
// and floats that are mostly multiples of an eighth (pixels, -1/0/1 axes) kept as small
// deltas. The reader never reads past its end: a short or malformed input only sets
// `failed`, and every later read answers 0.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void byte(uint8_t b) { out_.push_back(b); }
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<uint8_t>(v));
    }
    void svarint(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        u32(u);
    }
    void text(std::string_view s) {
        varint(s.size());
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // A float as the change from `prev`: eighths as a varint when both are whole eighths
    // in range, the raw bits otherwise.
    void eighths(float v, float prev) {
        int64_t a = 0, b = 0;
        if (wholeEighths(v, a) && wholeEighths(prev, b)) {
            svarint((a - b) * 2);
            return;
        }
        varint(1);
        f32(v);
    }
    static bool wholeEighths(float v, int64_t& out) {
        float s = v * 8.f;
        if (!(s > -1e7f && s < 1e7f)) return false;
        auto i = static_cast<int64_t>(s);
        if (static_cast<float>(i) != s) return false;
        if (static_cast<float>(i) / 8.f != v) return false;
        out = i;
        return true;
    }

  private:
    std::vector<uint8_t>& out_;
};

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool failed = false;
    bool atEnd() const { return p_ == end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    const uint8_t* position() const { return p_; }
    uint8_t byte() {
        if (p_ == end_) return fail<uint8_t>();
        return *p_++;
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ == end_) return fail<uint64_t>();
            uint8_t b = *p_++;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail<uint64_t>();
    }
    int64_t svarint() {
        uint64_t u = varint();
        return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    }
    uint32_t u32() {
        if (left() < 4) return fail<uint32_t>();
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(*p_++) << (8 * i);
        return v;
    }
    uint64_t u64() {
        if (left() < 8) return fail<uint64_t>();
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(*p_++) << (8 * i);
        return v;
    }
    float f32() {
        uint32_t u = u32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // Text of at most `limit` bytes.
    std::string text(size_t limit) {
        uint64_t n = varint();
        if (failed || n > limit || n > left()) return fail<std::string>();
        std::string s(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
        p_ += n;
        return s;
    }
    float eighths(float prev) {
        uint64_t u = varint();
        if (u == 1) return f32();
        int64_t b = 0;
        if (!ByteWriter::wholeEighths(prev, b)) return fail<float>();
        int64_t d = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
        return static_cast<float>(b + d / 2) / 8.f;
    }
    template <class T> T fail() {
        failed = true;
        p_ = end_;
        return T{};
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

} // namespace sky
