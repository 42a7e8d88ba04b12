// SPDX-License-Identifier: MIT
#include "platform/input/input_tape.h"

#include <cmath>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/input/input_impl.h"

namespace sky {

namespace {

// Turns the per-frame state of an Input into a stream of differences, and such a stream back into
// that state. While recording, capture() compares each control with the last value its channel
// held, gathers the differences in changes_, and appends them to out_ behind a header. For
// playback, startPlayback() validates the whole stream, then apply() decodes the record due on the
// current frame and writes the values of all known channels into the Input. Both directions number
// channels in order of declaration and code floats against the channel's previous value, so a
// stream can only be read from its start, in order.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float fromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// Packs the three visible flags: a key that went down this frame and is still held gives 1 + 2 =
// 3. The pending flags are not recorded, and setLatch() clears them.
uint32_t latchBits(const Latch& l) {
    return (l.held ? 1u : 0u) | (l.down ? 2u : 0u) | (l.up ? 4u : 0u);
}
// Looks only at the low three bits, so a caller may pass a word with other flags shifted out below
// them, as apply() does for virtual controls.
void setLatch(Latch& l, uint32_t b) {
    l.held = b & 1;
    l.down = b & 2;
    l.up = b & 4;
    l.pendDown = l.pendUp = false;
}
// These kinds go into the stream by name instead of by index; apply() looks the id up again, so
// ids need not match between the recording run and the playback run.
bool named(InputTape::Kind k) {
    return k == InputTape::Kind::Key || k == InputTape::Kind::Virtual;
}
// What a channel's second and third numbers may be.
bool validIndex(InputTape::Kind k, int a, int b) {
    // apply() indexes the device arrays with these numbers unchecked, so readChange() must refuse
    // a channel here before it is ever stored.
    switch (k) {
    case InputTape::Kind::MouseButton:
        return a >= 0 && a < kMouseButtons && b == 0;
    case InputTape::Kind::PadUsed:
        return a >= 0 && a < kMaxPads && b == 0;
    case InputTape::Kind::PadAxis:
        return a >= 0 && a < kMaxPads && b >= 0 && b < SDL_CONTROLLER_AXIS_MAX;
    case InputTape::Kind::PadButton:
        return a >= 0 && a < kMaxPads && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX;
    case InputTape::Kind::Touch:
        // The upper bound is inclusive, matching the loops over 0 to kMaxFingers in capture() and
        // apply().
        return a >= 0 && a <= kMaxFingers && b == 0;
    default:
        return a == 0 && b == 0;
    }
}
constexpr size_t kMaxName = 64;
// Which words of a channel's value hold floats, one bit each.
unsigned floatWords(InputTape::Kind k) {
    // Bit i stands for word i: 3 is words 0 and 1, 12 (binary 1100) is words 2 and 3 of a touch,
    // its position, and 2 is word 1 of a virtual control.
    switch (k) {
    case InputTape::Kind::MousePosition:
    case InputTape::Kind::MouseDelta:
    case InputTape::Kind::Screen:
        return 3;
    case InputTape::Kind::Scroll:
    case InputTape::Kind::PadAxis:
        return 1;
    case InputTape::Kind::Touch:
        return 12;
    case InputTape::Kind::Virtual:
        return 2;
    default:
        return 0;
    }
}

} // namespace

InputTape::InputTape() {
    // Zero is a valid channel number, so an undeclared slot has to be marked with -1.
    for (auto& row : fixedChan_)
        for (int& c : row)
            c = -1;
}

void InputTape::startRecording(size_t reserveBytes) {
    // Resets the frame count and the channel tables, so that the new stream declares its channels
    // from number 0 again.
    stop();
    mode_ = Mode::Record;
    out_.clear();
    out_.reserve(reserveBytes);
    changes_.reserve(1024);
}

// Meant for a recording that has ended: the channel table and lastRecordFrame_ stay as they are,
// so records captured afterwards would refer to channels declared only in the stream handed out.
std::vector<uint8_t> InputTape::takeStream() {
    std::vector<uint8_t> s = std::move(out_);
    out_.clear();
    return s;
}

// Leaves out_ alone, so a recording can still be taken after it stops; frames() is zero from here
// on, so read it first.
void InputTape::stop() {
    mode_ = Mode::Off;
    frame_ = 0;
    lastRecordFrame_ = 0;
    finished_ = false;
    chans_.clear();
    keyChan_.clear();
    virtualChan_.clear();
    for (auto& row : fixedChan_)
        for (int& c : row)
            c = -1;
    changes_.clear();
    changeCount_ = 0;
    in_.clear();
    pos_ = 0;
    haveNext_ = false;
}

// Returns the channel's number, declaring it on first use, or -1 once kMaxChannels are taken,
// which note() ignores. Capturing only.
int InputTape::channel(Kind k, int a, int b, const std::string* name) {
    int* slot = nullptr;
    if (k == Kind::Key || k == Kind::Virtual) {
        auto& v = k == Kind::Key ? keyChan_ : virtualChan_;
        // Ids can arrive in any order, so the gap up to this one is filled with the undeclared
        // mark.
        if (v.size() <= static_cast<size_t>(a)) v.resize(static_cast<size_t>(a) + 1, -1);
        slot = &v[static_cast<size_t>(a)];
    } else {
        // Each first number owns 32 slots: axis 2 of pad 1 sits at 1 * 32 + 2 = 34. The second
        // number must stay below 32.
        slot = &fixedChan_[static_cast<int>(k)][a * 32 + b];
    }
    if (*slot >= 0) return *slot;
    if (chans_.size() >= kMaxChannels) return -1;
    Channel c;
    c.kind = k;
    // The id of a named control is left out, just as readChange() leaves it zero when it reads the
    // declaration.
    c.a = named(k) ? 0 : a;
    c.b = named(k) ? 0 : b;
    if (name) c.name = name->substr(0, kMaxName);
    *slot = static_cast<int>(chans_.size());
    chans_.push_back(std::move(c));
    // Declared in the stream with its first change: the number one past the last.
    ByteWriter w(changes_);
    w.varint(chans_.size() - 1);
    w.byte(static_cast<uint8_t>(k));
    if (named(k))
        w.text(chans_.back().name);
    else {
        w.varint(static_cast<uint64_t>(a));
        w.varint(static_cast<uint64_t>(b));
    }
    // A declaration carries an all-zero value, which gives writer and reader the same base. The
    // real value follows from note() as a second change: a key's first press writes 0, then 3.
    writeValue(chans_.back(), Value{});
    chans_.back().value = Value{};
    ++changeCount_;
    return *slot;
}

// Needs c.value to still hold the previous value, the base for the floats. The layout must match
// the switch in readChange() field by field.
void InputTape::writeValue(const Channel& c, const Value& v) {
    ByteWriter w(changes_);
    const Value& p = c.value;
    switch (c.kind) {
    case Kind::Key:
    case Kind::MouseButton:
    case Kind::PadButton:
    case Kind::PadUsed:
        w.byte(static_cast<uint8_t>(v.w[0]));
        break;
    case Kind::MousePosition:
    case Kind::MouseDelta:
    case Kind::Screen:
        w.eighths(fromBits(v.w[0]), fromBits(p.w[0]));
        w.eighths(fromBits(v.w[1]), fromBits(p.w[1]));
        break;
    case Kind::Scroll:
    case Kind::PadAxis:
        w.eighths(fromBits(v.w[0]), fromBits(p.w[0]));
        break;
    case Kind::Touch:
        w.byte(static_cast<uint8_t>(v.w[0]));
        // An empty touch slot is only its zero byte. The other words are zero on both sides then,
        // so the next touch in the slot starts from the same base.
        if (v.w[0]) {
            w.svarint(static_cast<int32_t>(v.w[1]));
            w.eighths(fromBits(v.w[2]), fromBits(p.w[2]));
            w.eighths(fromBits(v.w[3]), fromBits(p.w[3]));
        }
        break;
    case Kind::Virtual:
        w.byte(static_cast<uint8_t>(v.w[0]));
        w.eighths(fromBits(v.w[1]), fromBits(p.w[1]));
        break;
    }
}

void InputTape::note(int ch, const Value& v) {
    if (ch < 0) return;
    Channel& c = chans_[static_cast<size_t>(ch)];
    // Compares bit patterns, not numbers, so going from 0.0 to -0.0 counts as a change.
    if (c.value == v) return;
    ByteWriter w(changes_);
    w.varint(static_cast<uint64_t>(ch));
    writeValue(c, v);
    // Only after writeValue(), which codes the floats against the old value.
    c.value = v;
    ++changeCount_;
}

void InputTape::capture(Input& input) {
    if (mode_ != Mode::Record) return;
    Input::Impl& m = input.impl();
    changes_.clear();
    changeCount_ = 0;
    auto pair = [](Vec2 v) {
        Value x;
        x.w[0] = bits(v.x);
        x.w[1] = bits(v.y);
        return x;
    };
    for (size_t i = 0; i < m.keys.size(); ++i) {
        Value v;
        v.w[0] = latchBits(m.keys[i]);
        int known = i < keyChan_.size() ? keyChan_[i] : -1;
        if (known < 0 && v.w[0] == 0) continue; // never pressed: nothing to say
        note(known >= 0 ? known : channel(Kind::Key, static_cast<int>(i), 0, &m.keyNames[i]), v);
    }
    for (int i = 0; i < kMouseButtons; ++i) {
        Value v;
        v.w[0] = latchBits(m.mouseButtons[i]);
        int ch = fixedChan_[static_cast<int>(Kind::MouseButton)][i];
        // A button at rest gets no channel until it is first used; after that its release is
        // written like any other change.
        if (ch < 0 && v.w[0] == 0) continue;
        note(ch >= 0 ? ch : channel(Kind::MouseButton, i, 0, nullptr), v);
    }
    // Despite its name it stays silent for a control that is undeclared and still all zero, since
    // that is what playback would assume anyway.
    auto always = [&](Kind k, int a, int b, const Value& v) {
        int ch = fixedChan_[static_cast<int>(k)][a * 32 + b];
        if (ch < 0 && v == Value{}) return;
        note(ch >= 0 ? ch : channel(k, a, b, nullptr), v);
    };
    always(Kind::MousePosition, 0, 0, pair(m.mouse));
    always(Kind::MouseDelta, 0, 0, pair(m.delta));
    always(Kind::Scroll, 0, 0, Value{{bits(m.scroll), 0, 0, 0}});
    always(Kind::Screen, 0, 0, pair(m.screen));
    for (int p = 0; p < kMaxPads; ++p) {
        const Pad& pad = m.pads[p];
        always(Kind::PadUsed, p, 0, Value{{pad.used ? 1u : 0u, 0, 0, 0}});
        // The sticks and buttons of an unused pad are not compared, so their channels keep the
        // last values seen.
        if (!pad.used) continue;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            always(Kind::PadAxis, p, a, Value{{bits(pad.axes[a]), 0, 0, 0}});
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            always(Kind::PadButton, p, b, Value{{latchBits(pad.buttons[b]), 0, 0, 0}});
    }
    for (int t = 0; t <= kMaxFingers; ++t) {
        Value v;
        if (static_cast<size_t>(t) < m.touches.size()) {
            const Touch& tt = m.touches[static_cast<size_t>(t)];
            // Shifted by one so that zero can mean no touch in this slot. Slots follow the order
            // in the touch list, not the finger, which is why the id is stored too.
            v.w[0] = static_cast<uint32_t>(tt.phase) + 1;
            v.w[1] = static_cast<uint32_t>(tt.id);
            v.w[2] = bits(tt.position.x);
            v.w[3] = bits(tt.position.y);
        }
        always(Kind::Touch, t, 0, v);
    }
    // Virtual controls by name; the map's own order is not stable, their ids are.
    for (auto& [name, id] : m.virtualIds) {
        const Virtual& vc = m.virtuals[static_cast<size_t>(id)];
        Value v;
        // Bits 0 and 1 tell what is registered, bits 2 to 4 hold the latch: both registered with
        // the button held and just down gives 1 + 2 + (3 << 2) = 15.
        v.w[0] = (vc.axisReg ? 1u : 0u) | (vc.buttonReg ? 2u : 0u) | (latchBits(vc.button) << 2);
        v.w[1] = bits(vc.value);
        int known =
            static_cast<size_t>(id) < virtualChan_.size() ? virtualChan_[static_cast<size_t>(id)] : -1;
        if (known < 0 && v == Value{}) continue;
        note(known >= 0 ? known : channel(Kind::Virtual, id, 0, &name), v);
    }
    // The count precedes the changes in the stream, which is why they are gathered apart first. A
    // quiet frame writes nothing and only widens the next gap: changes on frames 3 and 10 give
    // gaps of 3 and 7.
    if (changeCount_ > 0) {
        ByteWriter w(out_);
        w.varint(frame_ - lastRecordFrame_);
        w.varint(changeCount_);
        out_.insert(out_.end(), changes_.begin(), changes_.end());
        lastRecordFrame_ = frame_;
    }
    // Counts quiet frames as well. Those after the last record leave no trace in the stream, so
    // playback has to be told the frame count separately.
    ++frame_;
}

// Decodes one change into chans, appending the channel if it is new. Both check() and apply() go
// through here, so playback takes the same path that validation took.
bool InputTape::readChange(ByteReader& r, std::vector<Channel>& chans, std::string& why) {
    uint64_t ch = r.varint();
    if (r.failed) return (why = "the input ends inside a change", false);
    if (ch > chans.size()) return (why = "a change names an undeclared channel", false);
    if (ch == chans.size()) {
        if (chans.size() >= kMaxChannels) return (why = "too many input channels", false);
        Channel c;
        uint8_t k = r.byte();
        if (k < static_cast<uint8_t>(Kind::Key) || k > static_cast<uint8_t>(Kind::Screen))
            return (why = "an input channel of an unknown kind", false);
        c.kind = static_cast<Kind>(k);
        if (named(c.kind)) {
            c.name = r.text(kMaxName);
            if (r.failed || c.name.empty()) return (why = "an input channel without a name", false);
        } else {
            uint64_t a = r.varint(), b = r.varint();
            // The limit comes before the narrowing to int: 2^32 would otherwise turn into 0 and
            // pass as a valid index.
            if (r.failed || a > 1000 || b > 1000 ||
                !validIndex(c.kind, static_cast<int>(a), static_cast<int>(b)))
                return (why = "an input channel out of range", false);
            c.a = static_cast<int>(a);
            c.b = static_cast<int>(b);
        }
        chans.push_back(std::move(c));
    }
    // Taken after the push_back above, which may move the channels in memory.
    Channel& c = chans[static_cast<size_t>(ch)];
    Value v;
    const Value& p = c.value;
    switch (c.kind) {
    case Kind::Key:
    case Kind::MouseButton:
    case Kind::PadButton:
        v.w[0] = r.byte();
        // Seven is all three latch bits set.
        if (v.w[0] > 7) return (why = "a button state out of range", false);
        break;
    case Kind::PadUsed:
        v.w[0] = r.byte();
        if (v.w[0] > 1) return (why = "a gamepad state out of range", false);
        break;
    case Kind::MousePosition:
    case Kind::MouseDelta:
    case Kind::Screen:
        v.w[0] = bits(r.eighths(fromBits(p.w[0])));
        v.w[1] = bits(r.eighths(fromBits(p.w[1])));
        break;
    case Kind::Scroll:
    case Kind::PadAxis:
        v.w[0] = bits(r.eighths(fromBits(p.w[0])));
        break;
    case Kind::Touch:
        v.w[0] = r.byte();
        // Zero is an empty slot, and 1 to 4 are the phases 0 to 3 plus one.
        if (v.w[0] > 4) return (why = "a touch phase out of range", false);
        if (v.w[0]) {
            int64_t id = r.svarint();
            if (id < -1000 || id > 1000) return (why = "a touch id out of range", false);
            v.w[1] = static_cast<uint32_t>(static_cast<int32_t>(id));
            v.w[2] = bits(r.eighths(fromBits(p.w[2])));
            v.w[3] = bits(r.eighths(fromBits(p.w[3])));
        }
        break;
    case Kind::Virtual:
        v.w[0] = r.byte();
        // Five bits are in use, two for registration and three for the latch, so 31 is the largest
        // value.
        if (v.w[0] > 31) return (why = "a virtual control state out of range", false);
        v.w[1] = bits(r.eighths(fromBits(p.w[1])));
        break;
    }
    // One test covers every read in the switch, as v has not been stored yet.
    if (r.failed) return (why = "the input ends inside a change", false);
    // Only finite numbers reach the game.
    for (int i = 0; i < 4; ++i)
        if ((floatWords(c.kind) >> i & 1) && !std::isfinite(fromBits(v.w[i])))
            return (why = "an input value that is not a finite number", false);
    c.value = v;
    return true;
}

// Decodes against a channel list of its own, so a running tape is not disturbed. An empty stream
// passes.
bool InputTape::check(const std::vector<uint8_t>& stream, std::string& why) {
    ByteReader r(stream.data(), stream.size());
    std::vector<Channel> chans;
    while (!r.atEnd()) {
        uint64_t gap = r.varint();
        uint64_t n = r.varint();
        if (r.failed) return (why = "the input ends inside a record", false);
        // Bounds what one record can add to the frame number that readNextHeader() sums up.
        if (gap > (1ull << 32)) return (why = "an input record too far ahead", false);
        if (n == 0 || n > kMaxChannels) return (why = "an input record with no or too many changes", false);
        for (uint64_t i = 0; i < n; ++i)
            if (!readChange(r, chans, why)) return false;
    }
    return true;
}

bool InputTape::startPlayback(std::vector<uint8_t> stream, uint64_t frames, std::string& why) {
    // Comes before stop(), so a malformed stream leaves a recording or playback in progress
    // untouched.
    if (!check(stream, why)) return false;
    stop();
    mode_ = Mode::Play;
    total_ = frames;
    // apply() tests for the end only after playing a frame, so a playback of no frames has to be
    // finished from the start.
    finished_ = frames == 0;
    in_ = std::move(stream);
    readNextHeader();
    return true;
}

// Reads just the gap and leaves pos_ on the change count, where apply() picks up when that frame
// comes. At the end of the stream haveNext_ stays false and the last values hold.
void InputTape::readNextHeader() {
    haveNext_ = false;
    if (pos_ >= in_.size()) return;
    ByteReader r(in_.data() + pos_, in_.size() - pos_);
    uint64_t gap = r.varint();
    pos_ = static_cast<size_t>(r.position() - in_.data());
    nextFrame_ = lastRecordFrame_ + gap;
    haveNext_ = true;
}

void InputTape::apply(Input& input) {
    if (mode_ != Mode::Play) return;
    if (finished_) {
        ++frame_; // the devices have it again; the frames still count
        return;
    }
    input.impl().clearFrame();
    if (haveNext_ && nextFrame_ == frame_) {
        ByteReader r(in_.data() + pos_, in_.size() - pos_);
        uint64_t n = r.varint();
        std::string why;
        for (uint64_t i = 0; i < n; ++i)
            readChange(r, chans_, why); // checked whole at the start
        pos_ = static_cast<size_t>(r.position() - in_.data());
        // Has to be set before the next header is read, because its gap counts from this record.
        lastRecordFrame_ = frame_;
        readNextHeader();
    }
    Input::Impl& m = input.impl();
    m.touches.clear();
    // Writes every known channel, not only those that changed, so the frame is complete even when
    // no record was due.
    for (const Channel& c : chans_) {
        const Value& v = c.value;
        switch (c.kind) {
        case Kind::Key:
            setLatch(m.keys[static_cast<size_t>(m.keyId(c.name))], v.w[0]);
            break;
        case Kind::MouseButton:
            setLatch(m.mouseButtons[c.a], v.w[0]);
            break;
        case Kind::MousePosition:
            m.mouse = {fromBits(v.w[0]), fromBits(v.w[1])};
            break;
        case Kind::MouseDelta:
            m.delta = {fromBits(v.w[0]), fromBits(v.w[1])};
            break;
        case Kind::Scroll:
            m.scroll = fromBits(v.w[0]);
            break;
        case Kind::Screen:
            m.screen = {fromBits(v.w[0]), fromBits(v.w[1])};
            break;
        case Kind::PadUsed:
            if (v.w[0]) m.pads[c.a].used = true;
            break;
        case Kind::PadAxis:
            m.pads[c.a].axes[c.b] = fromBits(v.w[0]);
            break;
        case Kind::PadButton:
            setLatch(m.pads[c.a].buttons[c.b], v.w[0]);
            break;
        case Kind::Touch:
            break; // below, in their order
        case Kind::Virtual: {
            Virtual& vc = m.virtuals[static_cast<size_t>(m.virtualId(c.name))];
            vc.axisReg = v.w[0] & 1;
            vc.buttonReg = v.w[0] & 2;
            setLatch(vc.button, v.w[0] >> 2);
            vc.value = fromBits(v.w[1]);
            break;
        }
        }
    }
    // Touches are rebuilt in slot order, searching for each slot's channel, because channels are
    // stored in order of declaration and the stream may declare them in another order.
    for (int t = 0; t <= kMaxFingers; ++t) {
        int ch = -1;
        for (size_t i = 0; i < chans_.size(); ++i)
            if (chans_[i].kind == Kind::Touch && chans_[i].a == t) ch = static_cast<int>(i);
        if (ch < 0) continue;
        const Value& v = chans_[static_cast<size_t>(ch)].value;
        if (v.w[0] == 0) continue;
        Touch tt;
        tt.phase = static_cast<Touch::Phase>(v.w[0] - 1);
        tt.id = static_cast<int32_t>(v.w[1]);
        tt.position = {fromBits(v.w[2]), fromBits(v.w[3])};
        m.touches.push_back(tt);
    }
    // With a total of 3, frames 0, 1 and 2 are played; the third call sets the flag, and later
    // calls leave the Input alone.
    if (++frame_ >= total_) finished_ = true;
}

} // namespace sky
