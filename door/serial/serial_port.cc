// The serial library's ports, slots, rings and service routine.
#include "door/serial/serial_port.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace morv::serial {
namespace {

// The speed table: the PC's speeds, the codes for the speeds above 32767
// that a signed 16-bit argument cannot hold, and the faster speeds of
// today's lines.
constexpr int32_t kSpeeds[] = {50,    75,    110,    134,    150,   300,
                               600,   1200,  1800,   2000,   2400,  4800,
                               9600,  14400, 19200,  -384,   -576,  -1152,
                               57600, -768,  230400, 460800, 921600};

constexpr PortAddress kDefaultTable[kPortCount] = {
    {0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}, {0x3F8, 4}, {0x3F8, 4},
    {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4},
    {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4}, {0x3F8, 4}};

}  // namespace

void RingRelease::operator()(char* data) const {
  if (mapped != 0)
    munmap(data, mapped);
  else
    delete[] data;
}

Ring::Storage Ring::Take(int size) {
  if (size <= kRingSize) return Storage(new char[size], RingRelease{});
  const auto bytes = static_cast<size_t>(size);
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return Storage(nullptr, RingRelease{});
  return Storage(static_cast<char*>(mapped), RingRelease{bytes});
}

bool Ring::Hold(int64_t needed, int capacity) {
  if (needed <= stored_ && capacity == capacity_) return true;
  const int size =
      stored_ == 0 && needed <= first_storage_ && capacity == kRingSize
          ? first_storage_
          : capacity;
  Storage taken = Take(size);
  if (!taken) return false;
  std::string spare;
  std::string_view queued = Contents(spare);
  std::copy_n(queued.data(), queued.size(), taken.get());
  data_ = std::move(taken);
  stored_ = size;
  capacity_ = capacity;
  head_ = 0;
  return true;
}

bool Ring::Push(std::string_view text) {
  if (static_cast<int>(text.size()) > room()) return false;
  if (text.empty()) return true;
  if (!Hold(static_cast<int64_t>(count_) + text.size(), capacity_))
    return false;
  // In at most two pieces: up to the end of the storage, then from its start.
  int tail = head_ + count_;
  if (tail >= stored_) tail -= stored_;
  const size_t first =
      std::min(text.size(), static_cast<size_t>(stored_ - tail));
  std::memcpy(data_.get() + tail, text.data(), first);
  if (first < text.size())
    std::memcpy(data_.get(), text.data() + first, text.size() - first);
  count_ += static_cast<int>(text.size());
  return true;
}

bool Ring::PushGrowing(std::string_view text, int limit) {
  if (static_cast<int>(text.size()) <= room()) return Push(text);
  const int64_t needed = static_cast<int64_t>(count_) + text.size();
  if (needed > limit) return false;
  // Doubled at least, so that a long output grows it a few times only.
  const int capacity = static_cast<int>(
      std::min<int64_t>(limit, std::max<int64_t>(needed, 2LL * capacity_)));
  if (!Hold(needed, capacity)) return false;
  return Push(text);
}

bool Ring::PushChar(char c) { return Push(std::string_view(&c, 1)); }

std::string Ring::Pop(int count) {
  std::string out;
  count = std::min(count, count_);
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out += data_[(head_ + i) % stored_];
  Drop(count);
  return out;
}

std::string Ring::Peek() const {
  std::string out;
  out.reserve(static_cast<size_t>(count_));
  if (count_ == 0) return out;
  int first = std::min(count_, stored_ - head_);
  out.append(data_.get() + head_, static_cast<size_t>(first));
  out.append(data_.get(), static_cast<size_t>(count_ - first));
  return out;
}

std::string_view Ring::Contents(std::string& spare) const {
  if (count_ == 0) return {};
  if (head_ + count_ <= stored_)
    return {data_.get() + head_, static_cast<size_t>(count_)};
  spare = Peek();
  return spare;
}

void Ring::Drop(int count) {
  count = std::min(count, count_);
  if (count <= 0) return;
  head_ = (head_ + count) % stored_;
  count_ -= count;
  if (count_ != 0) return;
  // An empty ring starts again at its front: what is pushed next lies in
  // one piece, and only as much storage is ever written as the most that
  // waited at once (a few keys, a screen). Grown storage stays for the
  // rest of a long output, which empties the ring again and again.
  head_ = 0;
}

void Ring::Shrink() {
  if (count_ != 0 || capacity_ <= kRingSize) return;
  data_.reset();
  stored_ = 0;
  capacity_ = kRingSize;
}

SerialLibrary::SerialLibrary() {
  std::copy(std::begin(kDefaultTable), std::end(kDefaultTable), table_.begin());
}

SerialLibrary::~SerialLibrary() {
  for (Slot& slot : slots_)
    if (slot.port != 0) Close(slot.port);
}

int32_t SerialLibrary::BitsPerSecond(int32_t speed) {
  if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) ==
      std::end(kSpeeds))
    return 0;
  return speed < 0 ? -speed * 100 : speed;
}

int SerialLibrary::Divisor(int32_t speed) {
  int32_t bps = BitsPerSecond(speed);
  if (bps == 0) return 0;
  return std::max<int32_t>(1, 115200 / bps);
}

int SerialLibrary::LineControl(int parity, int stop_bits, int data_bits) {
  static constexpr int kParityBits[] = {0x00, 0x08, 0x18, 0x28, 0x38};
  return (data_bits - 5) + (stop_bits - 1) * 4 + kParityBits[parity];
}

void SerialLibrary::UsePs2Table() {
  static constexpr uint16_t kPs2Bases[] = {0x3220, 0x3228, 0x4220,
                                           0x4228, 0x5220, 0x5228};
  table_[0] = {0x3F8, 4};
  for (int port = 2; port <= kPortCount; ++port) {
    uint16_t base = port >= 3 && port <= 8 ? kPs2Bases[port - 3]
                                           : kDefaultTable[port - 1].base;
    table_[port - 1] = {base, 3};
  }
}

PortAddress SerialLibrary::Address(int port) const {
  if (port < 1 || port > kPortCount) return {0, 0};
  return table_[port - 1];
}

int SerialLibrary::SetAddress(int port, int base, int irq) {
  if (port < 1 || port > kPortCount) return kBadPort;
  if (irq < 0 || irq > 15) return kBadIrq;
  table_[port - 1] = {static_cast<uint16_t>(base), irq};
  return 0;
}

SerialLibrary::Slot* SerialLibrary::Find(int port) {
  for (Slot& slot : slots_)
    if (port != 0 && slot.port == port) return &slot;
  return nullptr;
}

const SerialLibrary::Slot* SerialLibrary::Find(int port) const {
  for (const Slot& slot : slots_)
    if (port != 0 && slot.port == port) return &slot;
  return nullptr;
}

int SerialLibrary::Open(int port, int32_t speed, int parity, int stop_bits,
                        int data_bits,
                        std::unique_ptr<platform::LineDevice> device) {
  last_error_.clear();
  if (port < 1 || port > kPortCount) return kBadPort;
  if (Divisor(speed) == 0) return kBadSpeed;
  if (parity < 0 || parity > 4) return kBadParity;
  if (stop_bits < 1 || stop_bits > 2) return kBadStopBits;
  if (data_bits < 5 || data_bits > 8) return kBadDataBits;
  if (Find(port) != nullptr) return kNoSlot;
  Slot* slot = nullptr;
  for (Slot& s : slots_) {
    if (s.port == 0) {
      slot = &s;
      break;
    }
  }
  if (slot == nullptr) return kNoSlot;
  if (device == nullptr) {
    last_error_ = "no line answers at port " + std::to_string(port);
    return kNoChip;
  }
  static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
  std::string why = device->Configure(
      {BitsPerSecond(speed), data_bits, kParity[parity], stop_bits});
  if (!why.empty()) {
    last_error_ = why;
    return kNoChip;
  }
  *slot = Slot();
  slot->port = port;
  slot->device = std::move(device);
  slot->modem_status = slot->device->ModemStatus();
  return 0;
}

int SerialLibrary::Close(int port) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  *slot = Slot();  // the device closes with it, leaving the line up
  return 0;
}

int SerialLibrary::SetCtsHandshake(int port, bool on) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  slot->cts_handshake = on;
  slot->device->SetCtsHandshake(on);
  return 0;
}

int SerialLibrary::SetTelnet(int port, bool on) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  slot->telnet = on;
  slot->filter = platform::CallerInputFilter(on);
  // A telnet client echoes and edits lines itself until the server says it
  // will echo and will not send go-aheads: the door echoes what it wants
  // shown, one key at a time, and asks for 8-bit data and the window size.
  slot->transmit.Push(slot->filter.Opening());
  return 0;
}

int SerialLibrary::Send(int port, std::string_view text) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  if (slot->telnet) {
    std::string escaped = platform::EscapeTelnetOutput(text);
    return slot->transmit.Push(escaped) ? 0 : kNoRoom;
  }
  return slot->transmit.Push(text) ? 0 : kNoRoom;
}

int SerialLibrary::SendGrowing(int port, std::string_view text, int limit) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  if (slot->telnet) {
    std::string escaped = platform::EscapeTelnetOutput(text);
    return slot->transmit.PushGrowing(escaped, limit) ? 0 : kNoRoom;
  }
  return slot->transmit.PushGrowing(text, limit) ? 0 : kNoRoom;
}

std::optional<platform::WindowSize> SerialLibrary::TakeWindowSize(int port) {
  Slot* slot = Find(port);
  if (slot == nullptr) return std::nullopt;
  return slot->filter.TakeWindowSize();
}

int SerialLibrary::TransmitCounts(int port, int& sent, int& queued) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  sent = slot->sent_since_query;
  slot->sent_since_query = 0;
  queued = slot->transmit.count();
  return 0;
}

int SerialLibrary::ReceiveCount(int port, int& count) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  count = slot->receive.count();
  return 0;
}

int SerialLibrary::Read(int port, int count, std::string& text) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  text = slot->receive.Pop(count);
  return 0;
}

int SerialLibrary::ModemStatus(int port, uint8_t& status) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  status = slot->modem_status;
  return 0;
}

int SerialLibrary::Hold(int port) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  slot->held = true;
  return 0;
}

int SerialLibrary::Release(int port) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  slot->held = false;
  slot->last_progress_ms = -1;  // time on hold is not a stall
  return 0;
}

int SerialLibrary::Errors(int port, LineErrors& errors) {
  Slot* slot = Find(port);
  if (slot == nullptr) return kPortNotOpen;
  errors = slot->errors;
  return 0;
}

int SerialLibrary::WaitDescriptor(int port) const {
  const Slot* slot = Find(port);
  return slot == nullptr ? -1 : slot->device->WaitDescriptor();
}

int SerialLibrary::OutputDescriptor(int port) const {
  const Slot* slot = Find(port);
  return slot == nullptr ? -1 : slot->device->OutputDescriptor();
}

void SerialLibrary::ReleaseGrownRings() {
  for (Slot& slot : slots_) slot.transmit.Shrink();
}

void SerialLibrary::Service(int64_t now_ms, bool transmit) {
  for (Slot& slot : slots_)
    if (slot.port != 0 && !slot.held) ServiceSlot(slot, now_ms, transmit);
}

void SerialLibrary::Transmit(int64_t now_ms) {
  for (Slot& slot : slots_)
    if (slot.port != 0 && !slot.held && !slot.lost) {
      // Only a handshaking line needs its modem lines for a write.
      if (slot.cts_handshake) slot.modem_status = slot.device->ModemStatus();
      TransmitSlot(slot, now_ms, true);
    }
}

void SerialLibrary::ServiceSlot(Slot& slot, int64_t now_ms, bool transmit) {
  if (slot.lost) return;
  std::string arrived;
  bool present = slot.device->ReadAvailable(arrived);
  if (!arrived.empty()) {
    std::string filtered;
    slot.filter.Feed(arrived, filtered);
    slot.transmit.Push(slot.filter.TakeReplies());
    for (char c : filtered)
      if (!slot.receive.PushChar(c)) ++slot.errors.overruns;
  }
  slot.modem_status = slot.device->ModemStatus();
  if (!present) slot.lost = true;
  TransmitSlot(slot, now_ms, transmit);
}

void SerialLibrary::TransmitSlot(Slot& slot, int64_t now_ms, bool transmit) {
  bool cts_ok =
      !slot.cts_handshake || (slot.modem_status & platform::kModemCts);
  if (!slot.lost && slot.transmit.count() > 0 && cts_ok &&
      (transmit || slot.transmit.room() == 0)) {
    // A line that takes a part only is offered the rest at once: a pipe
    // takes a little at a time, a socket all it has room for.
    for (;;) {
      std::string spare;
      std::string_view queued = slot.transmit.Contents(spare);
      long written = slot.device->WriteSome(queued);
      if (written < 0) {
        slot.lost = true;
        break;
      }
      if (written == 0) break;
      slot.transmit.Drop(static_cast<int>(written));
      slot.sent_since_query += static_cast<int>(written);
      slot.last_progress_ms = now_ms;
      if (slot.transmit.count() == 0 ||
          static_cast<size_t>(written) == queued.size())
        break;
    }
  }
  if (slot.transmit.count() == 0 || slot.last_progress_ms < 0)
    slot.last_progress_ms = now_ms;
  // A caller who stops reading must not hold the node for ever.
  if (slot.transmit.count() > 0 && now_ms - slot.last_progress_ms > kStallMs)
    slot.lost = true;
  if (slot.lost) slot.modem_status &= ~platform::kModemCarrier;
}

}  // namespace morv::serial
