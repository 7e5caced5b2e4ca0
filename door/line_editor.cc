// The keys of a prompt.
#include "door/line_editor.h"

#include "common/text.h"

namespace morv::door {

LineEditor::Step LineEditor::Key(std::string_view key) {
  if (key == "\r") {
    if (!chatting()) return {Action::kDone, ""};
    reply_.clear();
    return {Action::kChatNewLine, ""};
  }
  if (key == "\b") {
    if (reply_.empty()) return {};
    reply_.pop_back();
    return {Action::kErased, ""};
  }
  // Only printable characters go into a reply: a control character shown
  // raw would act on the caller's terminal.
  const auto ch = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
  if (key.size() != 1 || ch < 0x20 || ch == 0x7f) return {};
  if (!mode_.allowed_keys.empty() &&
      mode_.allowed_keys.find(key[0]) == std::string::npos)
    return {};
  std::string echo;
  if (mode_.echo) echo = mode_.echo_mask.empty() ? key : mode_.echo_mask;
  if (mode_.length == kOneKey) {
    reply_ = key;
    return {Action::kDone, echo};
  }
  if (mode_.length > 0 && static_cast<int>(reply_.size()) >= mode_.length)
    return {};
  reply_ += key;
  wrapped_ = false;
  return {Action::kAdded, echo};
}

std::string LineEditor::Answer() const {
  return mode_.upper_case ? UpperCase(reply_) : reply_;
}

void LineEditor::StartChat(const std::string& greeting) {
  chat_ = Chat{mode_, reply_};
  // Both sides must see the chat, also at prompts that hide the key.
  mode_.length = 0;
  mode_.allowed_keys.clear();
  mode_.echo_mask.clear();
  mode_.echo = true;
  reply_ = greeting;
}

void LineEditor::EndChat() {
  if (!chat_) return;
  mode_ = chat_->mode;
  reply_ = chat_->reply;
  chat_.reset();
}

bool LineEditor::WrapDue(int column) const {
  return chatting() && !wrapped_ && column == 79;
}

std::optional<int> LineEditor::Wrap() {
  // A line with no blank cannot be broken; the wrap then waits for the
  // next key instead of repeating on the same cursor position.
  wrapped_ = true;
  size_t blank = reply_.rfind(' ');
  if (blank == std::string::npos) {
    reply_.clear();
    return std::nullopt;
  }
  // Columns are counted from the start of the chat line, which begins at
  // column 1, so the blank's position is its column.
  reply_ = reply_.substr(blank + 1);
  return static_cast<int>(blank) + 1;
}

}  // namespace morv::door
