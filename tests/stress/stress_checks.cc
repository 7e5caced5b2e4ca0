// The game directory after a stress run, checked file by file.
#include "tests/stress/stress_checks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace morv::stress {
namespace {

using e2e::Int32At;

// CheckCities lets an owner field with this value through without testing it against the range of
// player slots.
constexpr int kNoOne = 100;
// A morv.scr record is 25 bytes of name, an 8-byte double and a 10-character date, 25 + 8 + 10 =
// 43. CheckScores and CheckBulletin both step through the file by this size.
constexpr size_t kScoreRecordSize = 43;
constexpr size_t kScoreNameWidth = 25;
// Caps the fault texts kept per check, so that one broken file cannot flood the report; the count
// of faults goes on past it.
constexpr size_t kMaxDetails = 5;
// The name of a slot no one has taken. It is compared before upper-casing, so only the lower-case
// form marks a free slot.
constexpr char kFreeName[] = "x";
// CheckNews takes whatever stands before this text as the player's name, so the leading space
// belongs to the match and must stay.
constexpr char kCaptureNews[] =
    " has found and taken a city's Communications Post!";
constexpr char kLoginNews[] = " logged into the game...";

// Gathers the faults of one check and turns them into its CheckResult. A check calls Fault as
// often as it needs to and goes on, then ends with Done, so one run reports as many problems as it
// can find.
class Check {
 public:
  explicit Check(std::string what) : what_(std::move(what)) {}
  void Fault(const std::string& text) {
    result_.ok = false;
    if (result_.details.size() < kMaxDetails) result_.details.push_back(text);
    ++faults_;
  }
  // The fault count is added only when there is one. Seven faults give a line ending in " (7
  // faults)" with five detail texts below it.
  CheckResult Done(const std::string& summary) {
    result_.line = (result_.ok ? "PASS " : "FAIL ") + what_ + ": " + summary;
    if (faults_ > 0)
      result_.line += " (" + std::to_string(faults_) + " faults)";
    return result_;
  }

 private:
  std::string what_;
  CheckResult result_;
  int faults_ = 0;
};

// Strips the padding of fixed-width fields, blanks and zero bytes in any mix, from the end only. A
// field of nothing but padding becomes an empty string.
std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
    text.pop_back();
  return text;
}

// Names from the files are folded with this before they are looked up. The names in RunRecord are
// compared as they stand, so they must already be upper case. The cast to unsigned char is needed
// because toupper is undefined for negative values other than EOF.
std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Rejects control bytes, zero and CR or LF among them. The cast makes bytes from 0x80 up count as
// large values and not as negative ones, so they pass. An empty string passes too.
bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20;
  });
}

// Links players and slots in both directions. CheckPlayers fills it, leaving out free slots, and
// the roster, daily food and capture checks read it.
struct Slots {
  // A list and not a single slot, so that a name stored twice stays visible to CheckRoster.
  std::map<std::string, std::vector<int>> by_name;  // upper-cased name -> slots
  std::map<int, std::string> name_of;               // slot -> upper-cased name
};

// Tests each player record by itself and fills slots on the way. The names in callers must be
// upper case, since they are looked up by the folded record name.
CheckResult CheckPlayers(const e2e::GameDir& dir,
                         const std::set<std::string>& callers, Slots& slots) {
  Check check("player.dat");
  std::string all = dir.Read("player.dat");
  if (all.size() != e2e::kPlayerRecords * e2e::kPlayerRecordSize)
    check.Fault("player.dat holds " + std::to_string(all.size()) + " bytes");
  int used = 0;
  for (int n = 1; n <= e2e::kPlayerRecords; ++n) {
    std::string record = dir.PlayerRecord(n);
    // The reads below use fixed offsets and need a whole record. Slots from here on stay out of
    // the maps, so later checks do not know their players.
    if (record.size() != e2e::kPlayerRecordSize) break;
    std::string name = RecordName(record);
    std::string where = "slot " + std::to_string(n) + " (" + name + ")";
    // Tested on the raw bytes: RecordName trims zero bytes at the end, but here they are a fault.
    if (!Printable(record.substr(0, e2e::player::kNameWidth)))
      check.Fault(where + ": name bytes");
    if (name != kFreeName) {
      ++used;
      slots.by_name[Upper(name)].push_back(n);
      slots.name_of[n] = Upper(name);
      if (callers.count(Upper(name)) == 0)
        check.Fault(where + ": no caller has this name");
    }
    // Reads a signed value and accepts both limits. With INT32_MAX as the upper limit only the
    // lower one can fail, which catches a count that went negative.
    auto field = [&](const char* label, size_t offset, int32_t low,
                     int32_t high) {
      int32_t value = Int32At(record, offset);
      if (value < low || value > high)
        check.Fault(where + ": " + label + " " + std::to_string(value));
    };
    field("food", e2e::player::kFood, 0, INT32_MAX);
    field("fuel", e2e::player::kFuel, 0, INT32_MAX);
    // Troops is the one field here that may be -1.
    field("troops", e2e::player::kTroops, -1, INT32_MAX);
    field("commandos", e2e::player::kCommandos, 0, INT32_MAX);
    field("spies", e2e::player::kSpies, 0, INT32_MAX);
    // The city must be a real one, numbered from 1, while the HQ city may also be 0.
    field("city", e2e::player::kCityNumber, 1, e2e::kCities);
    field("HQ city", e2e::player::kHqCity, 0, e2e::kCities);
    field("score", e2e::player::kScore, 0, INT32_MAX);
    // A slot no one has taken keeps the map of zero bytes the new game
    // wrote; any other map begins with a cell's colour code or a blank one.
    const std::string map =
        record.substr(e2e::player::kSearchMap, e2e::player::kSearchMapWidth);
    // Both conditions count: a named player with a map of zero bytes is still a fault, reported as
    // byte 0.
    bool untouched =
        name == kFreeName && map.find_first_not_of('\0') == std::string::npos;
    if (!untouched && map[0] != '@' && map[0] != 'x')
      check.Fault(where + ": search map starts with a byte " +
                  std::to_string(static_cast<unsigned char>(map[0])));
  }
  return check.Done(std::to_string(e2e::kPlayerRecords) + " records whole, " +
                    std::to_string(used) + " players, fields in range");
}

// Compares the callers with the slots CheckPlayers found. Two slots for one name are always a
// fault, but a missing slot is one only for a caller who was seen playing; others may have left
// before they got one.
CheckResult CheckRoster(const RunRecord& run, const Slots& slots) {
  Check check("roster");
  int once = 0;
  for (const std::string& name : run.names) {
    auto found = slots.by_name.find(name);
    size_t count = found == slots.by_name.end() ? 0 : found->second.size();
    if (count == 1) ++once;
    if (count > 1)
      check.Fault(name + " holds " + std::to_string(count) + " slots");
    if (count == 0 && run.logged_in.count(name) != 0)
      check.Fault(name + " played but has no slot");
  }
  return check.Done(
      std::to_string(once) + " of " + std::to_string(run.names.size()) +
      " callers in exactly one slot, " + std::to_string(run.logged_in.size()) +
      " of them seen playing");
}

// Tests each city record and appends it to records, so city k ends up at index k - 1.
// CheckCaptures relies on that order.
CheckResult CheckCities(const e2e::GameDir& dir,
                        std::vector<std::string>& records) {
  Check check("cityinfo.dat");
  std::string all = dir.Read("cityinfo.dat");
  if (all.size() != e2e::kCities * e2e::kCityRecordSize)
    check.Fault("cityinfo.dat holds " + std::to_string(all.size()) + " bytes");
  int owned = 0, posts = 0;
  for (int k = 1; k <= e2e::kCities; ++k) {
    size_t start = static_cast<size_t>(k - 1) * e2e::kCityRecordSize;
    // Stops at the first incomplete record, so records may end up shorter than kCities.
    if (start + e2e::kCityRecordSize > all.size()) break;
    std::string record = all.substr(start, e2e::kCityRecordSize);
    records.push_back(record);
    std::string where = "city " + std::to_string(k);
    // Returns the value even when it is out of range, so the caller can use it in further tests
    // without reading it again.
    auto field = [&](const std::string& label, size_t offset, int32_t low,
                     int32_t high) {
      int32_t value = Int32At(record, offset);
      if (value < low || value > high)
        check.Fault(where + ": " + label + " " + std::to_string(value));
      return value;
    };
    // The four holders and the four troop counts are two runs of adjacent 32-bit fields. With b =
    // 2 this reads base 3, 8 bytes past the first.
    for (int b = 0; b < 4; ++b) {
      field("base holder " + std::to_string(b + 1),
            e2e::city::kBaseHolder1 + 4 * b, 0, e2e::kPlayerRecords);
      field("base troops " + std::to_string(b + 1),
            e2e::city::kBaseTroops1 + 4 * b, 0, INT32_MAX);
    }
    int32_t x = field("post column", e2e::city::kCommPostX, 1, 10);
    int32_t y = field("post row", e2e::city::kCommPostY, 1, 10);
    // The grid is 10 by 10 with the bases in its corners. A post at (1, 10) or (5, 5) is a fault,
    // one at (1, 5) is fine.
    if ((x == 5 && y == 5) || ((x == 1 || x == 10) && (y == 1 || y == 10)))
      check.Fault(where + ": post on a base or the centre");
    int32_t post = field("post holder", e2e::city::kCommPostHolder, 0,
                         e2e::kPlayerRecords);
    if (post != 0) ++posts;
    int32_t owner = Int32At(record, e2e::city::kOwner);
    if (owner != kNoOne)
      field("owner", e2e::city::kOwner, 0, e2e::kPlayerRecords);
    // Only a real slot number is held to the rule below; 0 and kNoOne are not. An owner 7 with the
    // post and bases 7, 7, 7 and 3 is a fault.
    if (owner >= 1 && owner <= e2e::kPlayerRecords) {
      ++owned;
      // An owner holds the whole city: a base or the post lost since
      // makes the city no one's.
      bool whole = post == owner;
      for (int b = 0; b < 4; ++b)
        whole =
            whole && Int32At(record, e2e::city::kBaseHolder1 + 4 * b) == owner;
      if (!whole)
        check.Fault(where + ": owner " + std::to_string(owner) +
                    " lacks a base or the post");
    }
    field("cache food", e2e::city::kCacheFood, 0, INT32_MAX);
    field("cache fuel", e2e::city::kCacheFuel, 0, INT32_MAX);
  }
  return check.Done(std::to_string(e2e::kCities) + " records whole, " +
                    std::to_string(posts) + " posts held, " +
                    std::to_string(owned) + " cities owned, fields in range");
}

// Looks for torn or lost lines and counts captures per upper-cased player name into
// captures_in_news, which CheckCaptures later sets against what the callers saw.
CheckResult CheckNews(const e2e::GameDir& dir, const RunRecord& run,
                      std::map<std::string, int>& captures_in_news) {
  Check check("news.dat");
  std::string text = dir.Read("news.dat");
  // The length is tested first because size() - 2 is unsigned and would wrap for a shorter text.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
    check.Fault("the file does not end with CR LF");
  std::vector<std::string> lines = e2e::CrLfLines(text);
  int logins = 0, captures = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || !Printable(line) ||
        line.find('\r') != std::string::npos)
      check.Fault("line " + std::to_string(i + 1) + " is torn: \"" +
                  line.substr(0, 60) + "\"");
    size_t at = line.find(kCaptureNews);
    // The phrase must end the line; with anything after it the line is not counted as a capture.
    // "Bob has found and taken a city's Communications Post!" adds one for BOB.
    if (at != std::string::npos &&
        at + std::string(kCaptureNews).size() == line.size()) {
      ++captures;
      ++captures_in_news[Upper(line.substr(0, at))];
    }
    if (line.find(kLoginNews) != std::string::npos) ++logins;
  }
  // Every visit that reached the prompt logged in; no visit logged in twice.
  if (logins < run.visits_at_log_in || logins > run.visits)
    check.Fault(std::to_string(logins) + " log-in lines for " +
                std::to_string(run.visits) + " visits, " +
                std::to_string(run.visits_at_log_in) + " of them seen playing");
  return check.Done(std::to_string(lines.size()) + " whole CR LF lines, " +
                    std::to_string(logins) + " log-ins, " +
                    std::to_string(captures) + " posts taken");
}

// Checks that the score records are whole, unique per name and owned by a caller, that each caller
// who scored has one, and that the queue file is empty of scores.
CheckResult CheckScores(const e2e::GameDir& dir, const RunRecord& run) {
  Check check("morv.scr");
  std::string bytes = dir.Read("morv.scr");
  if (bytes.size() % kScoreRecordSize != 0)
    check.Fault(std::to_string(bytes.size()) +
                " bytes are no whole number of records");
  std::map<std::string, int> seen;
  // Takes complete records only, so the fixed positions in name and date below always exist.
  for (size_t at = 0; at + kScoreRecordSize <= bytes.size();
       at += kScoreRecordSize) {
    std::string name = Upper(TrimRight(bytes.substr(at, kScoreNameWidth)));
    // The date starts at byte 25 + 8 = 33 of the record; its dashes must stand at positions 2 and
    // 5, as in a two-two-four digit date.
    std::string date = bytes.substr(at + kScoreNameWidth + 8, 10);
    if (!Printable(name) || !Printable(date) || date[2] != '-' ||
        date[5] != '-')
      check.Fault("record " + std::to_string(at / kScoreRecordSize + 1) +
                  " is torn");
    ++seen[name];
  }
  std::set<std::string> callers(run.names.begin(), run.names.end());
  for (const auto& [name, count] : seen) {
    if (count > 1)
      check.Fault(name + " has " + std::to_string(count) + " records");
    if (callers.count(name) == 0)
      check.Fault("a record of \"" + name + "\", who never called");
  }
  for (const std::string& name : run.scored)
    if (seen.count(name) == 0)
      check.Fault(name + " passed a scoreboard but has no record");
  // With every door ended, no score waits in the queue any more: each
  // slot of morv.scq is zero bytes.
  const std::string queue = dir.Read("morv.scq");
  // Unlike the loop over morv.scr this one also visits a short piece at the end, so stray bytes
  // there are noticed.
  for (size_t at = 0; at < queue.size(); at += kScoreRecordSize)
    if (queue.substr(at, kScoreRecordSize).find_first_not_of('\0') !=
        std::string::npos)
      check.Fault("slot " + std::to_string(at / kScoreRecordSize + 1) +
                  " of morv.scq still holds a score");
  return check.Done(std::to_string(bytes.size() / kScoreRecordSize) +
                    " whole records, " + std::to_string(run.scored.size()) +
                    " callers scored, none twice, none left queued");
}

// bulletin.txt: the list of the last update of morv.scr, never an older
// one: its lines name the file's players, highest score first, equal scores
// in the file's order, with their scores.
CheckResult CheckBulletin(const e2e::GameDir& dir, const RunRecord& run) {
  // Rebuilds the expected list from morv.scr and compares it with the text line by line.
  Check check("bulletin.txt");
  // Only a missing file is excused. If the bulletin exists although nobody scored, it is compared
  // like any other.
  if (run.scored.empty() && !dir.Has("bulletin.txt"))
    return check.Done("none, since nobody scored");
  std::vector<std::pair<double, std::string>> want;
  const std::string scores = dir.Read("morv.scr");
  for (size_t at = 0; at + kScoreRecordSize <= scores.size();
       at += kScoreRecordSize) {
    double score = 0;
    // The double lies 25 bytes into the record and so may be unaligned; memcpy reads it without an
    // invalid pointer cast. The bytes are taken in the machine's own order.
    std::memcpy(&score, scores.data() + at + kScoreNameWidth, sizeof score);
    // The name keeps its padding to the full 25 characters, because the bulletin column is
    // compared at that width.
    want.emplace_back(score, scores.substr(at, kScoreNameWidth));
  }
  // The sort must be stable to keep equal scores in file order: 10, 30, 10 becomes 30, the first
  // 10, the second 10.
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
    return a.first > b.first;
  });
  std::vector<std::string> lines = e2e::CrLfLines(dir.Read("bulletin.txt"));
  // Three heading lines come first. In each line below them the name fills columns 21 to 45,
  // counted from 0, and the score follows from column 46.
  constexpr size_t kHeadings = 3, kNameAt = 21;
  if (lines.size() != kHeadings + want.size())
    check.Fault(std::to_string(lines.size()) + " lines for " +
                std::to_string(want.size()) + " scores");
  // Bounded by both lists, so a bulletin that is too short is reported above and not read past its
  // end.
  for (size_t i = 0; i < want.size() && kHeadings + i < lines.size(); ++i) {
    const std::string& line = lines[kHeadings + i];
    // substr throws when it starts beyond the end of the string. The clamp turns a short line into
    // an empty name, which then shows up as a mismatch.
    const std::string name =
        line.substr(std::min(kNameAt, line.size()), kScoreNameWidth);
    // strtod skips the blanks before the number and gives 0 for an empty rest. The comparison
    // below is exact, so the printed score must read back as the very same double.
    const double score = std::strtod(
        line.substr(std::min(line.size(), kNameAt + kScoreNameWidth)).c_str(),
        nullptr);
    if (name != want[i].second || score != want[i].first)
      check.Fault("line " + std::to_string(kHeadings + i + 1) + " is \"" +
                  line + "\", not " + want[i].second + " with " +
                  std::to_string(want[i].first));
  }
  return check.Done(std::to_string(lines.size()) +
                    " lines, the list of morv.scr as it stands");
}

// morvfood.dat: 50 records of 39 bytes, a day number and the slot's
// player name; every player who played has his record, with his name.
CheckResult CheckDailyFood(const e2e::GameDir& dir, const Slots& slots) {
  Check check("morvfood.dat");
  constexpr size_t kRecordSize = 39;
  std::string bytes = dir.Read("morvfood.dat");
  if (bytes.size() != e2e::kPlayerRecords * kRecordSize)
    check.Fault("morvfood.dat holds " + std::to_string(bytes.size()) +
                " bytes");
  int dated = 0;
  // Goes through named slots only; the records of free slots are not looked at.
  for (const auto& [slot, name] : slots.name_of) {
    size_t at = static_cast<size_t>(slot - 1) * kRecordSize;
    if (at + kRecordSize > bytes.size()) break;
    // The name follows the 4-byte day number. Slot 3 starts at 2 * 39 = 78, so its name starts at
    // 82.
    std::string stored =
        Upper(TrimRight(bytes.substr(at + 4, e2e::player::kNameWidth)));
    // A record with the right name but a day of 0 or less counts as never dated.
    if (stored != name || Int32At(bytes, at) <= 0) {
      check.Fault("slot " + std::to_string(slot) + " (" + name +
                  "): record of \"" + stored + "\", day " +
                  std::to_string(Int32At(bytes, at)));
      continue;
    }
    ++dated;
  }
  return check.Done(std::to_string(dated) + " of " +
                    std::to_string(slots.name_of.size()) +
                    " players' daily food dated");
}

// No changed city field of one node is undone by another: the posts and
// bases the callers saw taken are held, by a player who took them, and by
// the last one when every capture was seen and no two came close together.
CheckResult CheckCaptures(const RunRecord& run, const Slots& slots,
                          const std::vector<std::string>& cities,
                          const std::map<std::string, int>& captures_in_news) {
  // Works on what earlier checks gathered, the slots, the city records and the captures in the
  // news, and on what the callers saw themselves.
  Check check("captures");
  std::map<std::string, int> posts_seen;
  // (city, base) -> captures in the order seen
  std::map<std::pair<int, int>, std::vector<const CaptureSeen*>> by_place;
  // Groups the captures by place. Base 0 stands for the city's post, 1 to 4 for its bases. The
  // stored pointers refer to run.captures, which must not change while they are in use.
  for (const CaptureSeen& c : run.captures) {
    // Skips cities without a record, which keeps the index into cities valid further down.
    if (c.city < 1 || c.city > static_cast<int>(cities.size())) continue;
    by_place[{c.city, c.base}].push_back(&c);
    if (c.base == 0) ++posts_seen[c.name];
  }
  for (const auto& [name, count] : posts_seen) {
    auto news = captures_in_news.find(name);
    int in_news = news == captures_in_news.end() ? 0 : news->second;
    // The news may have more captures than were seen, since callers can miss some, but fewer means
    // that a news line was lost.
    if (in_news < count)
      check.Fault(name + " took " + std::to_string(count) +
                  " posts, the news has " + std::to_string(in_news));
  }
  // A player all of whose captures were seen holds no post he was not seen
  // taking.
  for (int k = 1; k <= static_cast<int>(cities.size()); ++k) {
    int32_t holder = Int32At(cities[k - 1], e2e::city::kCommPostHolder);
    auto slot = slots.name_of.find(holder);
    if (holder == 0 || slot == slots.name_of.end()) continue;
    auto news = captures_in_news.find(slot->second);
    int in_news = news == captures_in_news.end() ? 0 : news->second;
    auto seen = posts_seen.find(slot->second);
    // Proof needs complete knowledge: with 3 captures in the news and 2 seen, the third could be
    // this very post, so nothing is concluded. A player never seen taking a post is skipped as
    // well.
    if (seen == posts_seen.end() || seen->second != in_news) continue;
    auto place = by_place.find({k, 0});
    bool took = false;
    if (place != by_place.end())
      for (const CaptureSeen* c : place->second)
        took = took || c->name == slot->second;
    if (!took)
      check.Fault("city " + std::to_string(k) + ": post held by " +
                  slot->second + ", who never took it");
  }
  int total_seen = 0;
  for (const auto& [name, count] : posts_seen) total_seen += count;
  int last_held = 0;
  // Now the other direction: each place seen taken is compared with its holder in the city record.
  for (const auto& [place, list] : by_place) {
    const std::string& record = cities[place.first - 1];
    // Bases count from 1 here, so base 3 lies 2 * 4 = 8 bytes past the first holder field.
    size_t offset = place.second == 0
                        ? e2e::city::kCommPostHolder
                        : e2e::city::kBaseHolder1 + 4 * (place.second - 1);
    int32_t holder = Int32At(record, offset);
    std::string what =
        "city " + std::to_string(place.first) +
        (place.second == 0 ? " post" : " base " + std::to_string(place.second));
    auto slot = slots.name_of.find(holder);
    // A place that was taken must still belong to a named player. Holder 0 or a slot without a
    // player means the capture was lost.
    if (holder == 0 || slot == slots.name_of.end()) {
      check.Fault(what + ": taken by " + list.back()->name + ", now held by " +
                  std::to_string(holder));
      continue;
    }
    // For a base any named holder is enough. Only a post is compared with its last taker.
    if (place.second != 0 || slot->second == list.back()->name) {
      if (place.second == 0) ++last_held;
      continue;
    }
    // Held by another than the last one seen taking it: a fault unless
    // the holder may have taken it unseen, or took it close to the last.
    auto news = captures_in_news.find(slot->second);
    auto seen = posts_seen.find(slot->second);
    // Post captures the news credits to the holder beyond those seen: 4 in the news and 3 seen
    // leave 1, and that one could be this post.
    int unseen = (news == captures_in_news.end() ? 0 : news->second) -
                 (seen == posts_seen.end() ? 0 : seen->second);
    // Stays -1 when the holder was never seen taking this post, so the closeness excuse below
    // cannot apply to him.
    int64_t holder_at = -1;
    for (const CaptureSeen* c : list)
      if (c->name == slot->second) holder_at = std::max(holder_at, c->at_ms);
    int64_t last_at = 0;
    for (const CaptureSeen* c : list) last_at = std::max(last_at, c->at_ms);
    // Two captures less than 1000 ms apart may have been seen in the wrong order. With the last at
    // 5900, a holder seen at 5200 is accepted, while one seen at 4900 is a fault.
    if (unseen > 0 || (holder_at >= 0 && last_at - holder_at < 1000)) continue;
    check.Fault(what + ": last taken by " + list.back()->name +
                ", now held by " + slot->second);
  }
  int bases = static_cast<int>(run.captures.size()) - total_seen;
  return check.Done(std::to_string(total_seen) + " post captures and " +
                    std::to_string(bases) +
                    " base wins seen, all still held, " +
                    std::to_string(last_held) +
                    " posts held by the last one seen taking them");
}

}  // namespace

// Keeps the case of the stored name; callers that look names up fold it themselves. The record
// must reach at least to the name field, or substr throws.
std::string RecordName(const std::string& record) {
  return TrimRight(record.substr(e2e::player::kName, e2e::player::kNameWidth));
}

// Runs the checks in an order that matters: CheckPlayers fills slots, CheckCities fills cities and
// CheckNews fills captures_in_news, and the checks that read them come later. CheckCaptures needs
// all three and so runs last. A fault does not stop the run, and the results come back in the
// order of the calls.
std::vector<CheckResult> CheckGameDir(const e2e::GameDir& dir,
                                      const RunRecord& run) {
  std::set<std::string> callers(run.names.begin(), run.names.end());
  Slots slots;
  std::vector<std::string> cities;
  std::map<std::string, int> captures_in_news;
  std::vector<CheckResult> results;
  results.push_back(CheckPlayers(dir, callers, slots));
  results.push_back(CheckRoster(run, slots));
  results.push_back(CheckCities(dir, cities));
  results.push_back(CheckNews(dir, run, captures_in_news));
  results.push_back(CheckScores(dir, run));
  results.push_back(CheckBulletin(dir, run));
  results.push_back(CheckDailyFood(dir, slots));
  results.push_back(CheckCaptures(run, slots, cities, captures_in_news));
  return results;
}

}  // namespace morv::stress
