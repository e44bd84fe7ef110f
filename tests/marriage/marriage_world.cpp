/*
 * Shapes player records in memory, writes them to a temporary game directory and judges results by
 * reading its files back. Marry and SetField change only the players vector, so they must come
 * before Start, which writes PLAYER.DAT and then loads the current player. The readers count
 * tagged text or turn it into letters, and take an absent file as -1, zero or an empty string.
 */
#include "marriage_world.h"

#include <algorithm>

#include "playerdb/record_access.h"
#include "terminal/key.h"

namespace korvax::testing {
namespace {

// Moves on one character after a hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int Occurrences(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// std::stoi stops at the line end, so "3\r\n" gives 3; a file that doesn't start with a number
// makes it throw.
int NumberIn(const TempGameDir& dir, const std::string& file) {
  return dir.Exists(file) ? std::stoi(dir.ReadFile(file)) : -1;
}

// The letters of the tags found in the text, in the order they appear.
std::string Letters(const std::string& text, const std::vector<std::pair<std::string, char>>& tags) {
  // The text is searched once per tag, so each hit keeps its offset and the sort below restores
  // the order of the text.
  std::vector<std::pair<std::size_t, char>> found;
  for (const auto& [tag, letter] : tags) {
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) found.emplace_back(at, letter);
  }
  std::sort(found.begin(), found.end());
  std::string letters;
  for (const auto& f : found) letters += f.second;
  return letters;
}

}  // namespace

MarriageWorld::MarriageWorld(const std::vector<int>& sexes) {
  // kNames holds ten names, so sexes may have at most ten entries.
  for (std::size_t i = 0; i < sexes.size(); ++i) players.push_back(MakePlayer(kNames[i], "R", sexes[i]));
}

void MarriageWorld::Marry(int a, int b) {
  SetField(a, field::MarriedTo, b);
  SetField(b, field::MarriedTo, a);
}

void MarriageWorld::SetField(int n, NumberField f, std::int32_t value) {
  players.at(static_cast<std::size_t>(n)).Set(f, value);
}

void MarriageWorld::VioletFile(int n) const { dir.WriteFile("MARRAGE.DAT", std::to_string(n) + "\r\n"); }
void MarriageWorld::BardFile(int n) const { dir.WriteFile("MARBARD.DAT", std::to_string(n) + "\r\n"); }

void MarriageWorld::Start(int current) {
  dir.WritePlayers(players);
  s.CurrentIndex = RecordNumber(static_cast<std::uint8_t>(current));
  LoadCurrentPlayer(s);
}

int MarriageWorld::VioletNames() const { return NumberIn(dir, "MARRAGE.DAT"); }
int MarriageWorld::BardNames() const { return NumberIn(dir, "MARBARD.DAT"); }

int MarriageWorld::MailCount(int n, const std::string& text) const {
  std::string file = "mail" + std::to_string(n) + ".dat";
  return dir.Exists(file) ? Occurrences(dir.ReadFile(file), text) : 0;
}

int MarriageWorld::NewsCount(const std::string& text) const {
  return dir.Exists("LOGNOW.TXT") ? Occurrences(dir.ReadFile("LOGNOW.TXT"), text) : 0;
}

std::string MarriageWorld::MailLetters(int n) const {
  std::string file = "mail" + std::to_string(n) + ".dat";
  if (!dir.Exists(file)) return "";
  // The opening bracket is part of each tag, which keeps "[Wedding Notice]" from matching inside
  // "[NPC Wedding Notice]".
  return Letters(dir.ReadFile(file),
                 {{"[Divorce Notice]", 'D'}, {"[Wedding Notice]", 'W'}, {"[NPC Wedding Notice]", 'N'}});
}

std::string MarriageWorld::NewsLetters() const {
  if (!dir.Exists("LOGNOW.TXT")) return "";
  return Letters(dir.ReadFile("LOGNOW.TXT"), {{"`!Divorced from", 'D'}, {"`$Married to", 'M'}});
}

bool MarriageWorld::NoLockLeft() const {
  for (const std::string& name : dir.Entries()) {
    if (name.back() == 'X' || name.back() == 'x') return false;
  }
  return true;
}

std::vector<std::string> MarriageWorld::Titles() const {
  std::vector<std::string> titles;
  for (const DialogEvent& e : t.dialogs) titles.push_back(e.title);
  return titles;
}

bool MarriageWorld::Showed(const std::string& title, const std::string& text) const {
  for (const DialogEvent& e : t.dialogs) {
    if (e.title == title && e.text == text) return true;
  }
  return false;
}

void MarriageWorld::Request(int request) {
  t.console.Push(Key::Char(kEnter));
  t.console.Push(Key::Char(kEnter));
  // Ctrl-U clears the default first; without it the request would be added to the text already in
  // the prompt.
  t.console.Push(Key::Char(kCtrlU));
  t.console.Type(std::to_string(request));
  t.console.Push(Key::Char(kEnter));
}

}  // namespace korvax::testing
