/*
 * Reads and writes the small binary stream that wraps a layout's text. Read checks the header,
 * collects string records by object id and then picks the one whose id the header named as root.
 * Write emits exactly one such string, so its output follows the same path back through Read.
 * Reading goes through a Cursor that refuses to pass the end of the bytes, and each refusal
 * becomes an error text in the Result instead of an exception.
 */
#include "game/dungeon/RoomLayoutStream.h"

#include <cstdint>
#include <map>

namespace game {

namespace {

constexpr uint8_t kHeader = 0;
constexpr uint8_t kObjectString = 6;
constexpr uint8_t kMessageEnd = 11;

// Keeps at_ no greater than the size of bytes_, so the remaining-length subtractions cannot wrap.
// It holds only a view, so the bytes must outlive it.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(uint8_t& out) {
        if (at_ >= bytes_.size()) return false;
        out = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Int32(int32_t& out) {
        if (bytes_.size() - at_ < 4) return false;
        uint32_t v = 0;
        // Least significant byte first, independent of the machine's own order. The inner cast to
        // uint8_t stops a negative char from spreading its sign over the higher bits.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        out = static_cast<int32_t>(v);
        return true;
    }
    // The 7-bit length prefix: at most five bytes, a non-negative 32-bit value.
    bool Length(std::size_t& out) {
        uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            // Four bytes already supply 28 bits, so the fifth may add only three more and may not
            // announce a sixth.
            if (i == 4 && (b & 0xF8) != 0) return false;
            // Low seven bits first: the bytes AC 02 give 44 + 2 * 256 / 2 = 44 + 256 = 300.
            value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                out = value;
                return true;
            }
        }
        return false;
    }
    bool Text(std::size_t length, std::string& out) {
        // Checked before copying, so a length larger than the stream never causes an allocation.
        if (bytes_.size() - at_ < length) return false;
        out.assign(bytes_.substr(at_, length));
        at_ += length;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void PutInt32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

RoomLayoutStream::Result RoomLayoutStream::Read(std::string_view bytes) {
    Result result;
    Cursor in(bytes);
    uint8_t type = 0;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!in.Byte(type) || type != kHeader || !in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) ||
        !in.Int32(minor)) {
        result.error = "no serialization header";
        return result;
    }
    if (major != 1 || minor != 0) {
        result.error = "unknown serialization version";
        return result;
    }
    // Strings are kept by id because the root need not be the first one. A repeated id keeps the
    // last text.
    std::map<int32_t, std::string> strings;
    for (;;) {
        if (!in.Byte(type)) {
            result.error = "stream ends before its end record";
            return result;
        }
        if (type == kMessageEnd) break;
        if (type != kObjectString) {
            // Any other record: the root is not a plain string (or the stream is of a kind the editor never writes).
            if (!strings.count(rootId)) {
                result.error = "root object is not a string";
                return result;
            }
            // The size of an unknown record is not known, so reading cannot continue past it. That
            // does no harm once the root string has been collected.
            break;
        }
        int32_t id = 0;
        std::size_t length = 0;
        std::string value;
        if (!in.Int32(id) || !in.Length(length) || !in.Text(length, value)) {
            result.error = "string record runs past the stream";
            return result;
        }
        strings[id] = std::move(value);
    }
    const auto root = strings.find(rootId);
    if (root == strings.end()) {
        result.error = "root object is not a string";
        return result;
    }
    // An empty root string still sets text, which keeps it distinct from a failed read.
    result.text = std::move(root->second);
    return result;
}

std::string RoomLayoutStream::Write(std::string_view text) {
    std::string out;
    out.push_back(static_cast<char>(kHeader));
    PutInt32(out, 1);   // root id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kObjectString));
    // The object id must equal the root id written in the header, or Read would not find the
    // string.
    PutInt32(out, 1);
    auto length = static_cast<uint32_t>(text.size());
    // The body runs at least once, so empty text still gets its single zero length byte.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (length);
    out.append(text);
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

} // namespace game
