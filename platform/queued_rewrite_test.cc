// The queued rewrite: entries that come while one program rewrites the file
// go in with its next rewrite, the others only read the result, and a queue
// that cannot be used, or that a killed program left behind, loses nothing.
// Entries here are letters, each program's in a slot of its own.
#include "platform/queued_rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_dir.h"

namespace morv::platform {
namespace {

// The file is a set of one-letter entries; applying one adds its letter
// unless it is in already, so applying an entry twice changes nothing.
std::string Add(std::string content, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries)
    if (content.find(entry) == std::string::npos) content += entry;
  return content;
}

class QueuedRewriteTest : public ::testing::Test {
 protected:
  test::ScopedDir dir_{"queued_rewrite"};
  const std::string file_ = dir_.Path("set.dat");
  const std::string queue_ = dir_.Path("set.que");

  // The entries waiting in the queue (slots not zero).
  int Waiting() const {
    const std::string bytes = dir_.Read("set.que");
    return static_cast<int>(std::count_if(bytes.begin(), bytes.end(),
                                          [](char c) { return c != 0; }));
  }

  QueuedRewrite Put(int slot, const std::string& entry) {
    return RewriteFileQueued(
        file_, queue_, slot, entry,
        [](const std::string& content, const std::vector<std::string>& entries,
           bool) { return Add(content, entries); });
  }
};

TEST_F(QueuedRewriteTest, EntriesThatComeDuringARewriteGoInWithTheNext) {
  constexpr int kOthers = 6;
  std::mutex mutex;
  std::vector<std::vector<std::string>> applied;  // each call's entries
  std::vector<bool> last;
  std::atomic<bool> first_started{false};
  auto apply = [&](const std::string& content,
                   const std::vector<std::string>& entries, bool is_last) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      applied.push_back(entries);
      last.push_back(is_last);
    }
    if (!first_started.exchange(true)) {
      // The first rewrite lasts until every other program has queued (the
      // first program, finding nobody applying, keeps its entry to itself).
      while (Waiting() < kOthers)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Add(content, entries);
  };
  QueuedRewrite first;
  std::thread holder(
      [&] { first = RewriteFileQueued(file_, queue_, 1, "a", apply); });
  while (!first_started)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<QueuedRewrite> results(kOthers);
  std::vector<std::thread> others;
  for (int i = 0; i < kOthers; ++i)
    others.emplace_back([&, i] {
      results[i] = RewriteFileQueued(file_, queue_, 2 + i,
                                     std::string(1, 'b' + i), apply);
    });
  holder.join();
  for (std::thread& t : others) t.join();

  // Two rewrites, both by the first program: its own entry, then the six
  // that came meanwhile, after the entries already in; the last rewrite of
  // the turn is told so.
  ASSERT_EQ(2u, applied.size());
  EXPECT_EQ(std::vector<std::string>{"a"}, applied[0]);
  EXPECT_EQ(static_cast<size_t>(kOthers), applied[1].size());
  EXPECT_TRUE(last.back());
  EXPECT_TRUE(first.io.ok()) << first.io.message;
  EXPECT_TRUE(first.rewrote);
  std::string letters = first.content;
  EXPECT_EQ('a', letters.front());
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ("abcdefg", letters);
  for (int i = 0; i < kOthers; ++i) {
    EXPECT_TRUE(results[i].io.ok()) << results[i].io.message;
    EXPECT_FALSE(results[i].rewrote);
    EXPECT_NE(std::string::npos, results[i].content.find('b' + i))
        << "each program gets the file with its own entry in";
  }
  EXPECT_EQ(first.content, dir_.Read("set.dat"));
  EXPECT_EQ(0, Waiting());
}

TEST_F(QueuedRewriteTest, ManyProgramsAtOnceLoseAndRepeatNothing) {
  constexpr int kThreads = 8, kEach = 25;
  std::vector<std::thread> threads;
  std::atomic<int> faults{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // A distinct two-byte entry per call.
        const std::string entry = {static_cast<char>('A' + t),
                                   static_cast<char>('0' + i)};
        QueuedRewrite got = RewriteFileQueued(
            file_, queue_, t + 1, entry,
            [](const std::string& content,
               const std::vector<std::string>& entries, bool) {
              std::string out = content;
              for (const std::string& e : entries) {
                bool in = false;
                for (size_t at = 0; at + 2 <= out.size(); at += 2)
                  in = in || out.compare(at, 2, e) == 0;
                if (!in) out += e;
              }
              return out;
            });
        bool mine = false;
        for (size_t at = 0; at + 2 <= got.content.size(); at += 2)
          mine = mine || got.content.compare(at, 2, entry) == 0;
        if (!got.io.ok() || !mine) ++faults;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, faults.load());
  const std::string content = dir_.Read("set.dat");
  ASSERT_EQ(2u * kThreads * kEach, content.size());
  std::vector<std::string> entries;
  for (size_t at = 0; at < content.size(); at += 2)
    entries.push_back(content.substr(at, 2));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries.end(), std::adjacent_find(entries.begin(), entries.end()));
  EXPECT_EQ(0, Waiting());
}

TEST_F(QueuedRewriteTest, WhatAKilledProgramLeftQueuedGoesInWithTheNext) {
  // Slot 1 holds an entry applied already (a program killed between its
  // rename and the emptying of the slots), slot 3 one never applied.
  dir_.Write("set.dat", "x");
  dir_.Write("set.que", std::string("x\0y", 3));
  QueuedRewrite got = Put(2, "w");
  EXPECT_TRUE(got.io.ok()) << got.io.message;
  EXPECT_EQ("xwy", dir_.Read("set.dat"))
      << "in slot order, the one applied before not again";
  EXPECT_EQ(0, Waiting());
}

TEST_F(QueuedRewriteTest, AnOlderEntryInItsOwnSlotGivesWayToTheNewOne) {
  // Slot 2's last program was killed with "v" queued; the program that
  // now plays slot 2 brings "w" and finds nobody applying.
  dir_.Write("set.dat", "x");
  dir_.Write("set.que", std::string("\0v", 2));
  QueuedRewrite got = Put(2, "w");
  EXPECT_TRUE(got.io.ok()) << got.io.message;
  EXPECT_TRUE(got.rewrote);
  EXPECT_EQ("xw", got.content);
  EXPECT_EQ("xw", dir_.Read("set.dat"));
  EXPECT_EQ(0, Waiting());
}

TEST_F(QueuedRewriteTest, AQueueThatCannotBeUsedLeavesTheEntryToTheFile) {
  std::filesystem::create_directory(queue_);
  QueuedRewrite got = Put(1, "a");
  EXPECT_TRUE(got.io.ok()) << got.io.message;
  EXPECT_TRUE(got.rewrote);
  EXPECT_EQ("a", dir_.Read("set.dat"));
  std::filesystem::remove(queue_);
  // No slot, or one past the last: the entry goes in alone.
  for (int slot : {0, kQueueSlots + 1}) {
    got = Put(slot, "b");
    EXPECT_TRUE(got.io.ok()) << got.io.message;
    EXPECT_EQ("ab", dir_.Read("set.dat"));
  }

  // A file that cannot be rewritten is told, and nothing is lost from the
  // queue: the next program puts the entry in.
  std::filesystem::remove(file_);
  std::filesystem::create_directory(file_);
  got = Put(2, "c");
  EXPECT_FALSE(got.io.ok());
  EXPECT_FALSE(got.rewrote);
  EXPECT_EQ(1, Waiting());
  std::filesystem::remove(file_);
  got = Put(1, "d");
  EXPECT_TRUE(got.io.ok()) << got.io.message;
  EXPECT_EQ("dc", dir_.Read("set.dat"));
  EXPECT_EQ(0, Waiting());
}

}  // namespace
}  // namespace morv::platform
