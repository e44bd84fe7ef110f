#pragma once

#include <string>
#include <vector>

#include "marriage/marriage_state.h"
#include "session/session.h"
#include "support/game_dir.h"

namespace korvax::testing {

// A small game directory of named players for the marriage tests, read back
// from the disk the way the game would see it.
struct MarriageWorld {
  // One player per entry of sexes (kMale, kFemale or any byte); players are
  // named Al, Bea, Cy, Di, Ed, Flo, Gus, Hal, Ida, Jo, each with Charm 10.
  explicit MarriageWorld(const std::vector<int>& sexes);

  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  // The working state of the marriage code the tests call directly, as a
  // Married To command holds it.
  MarriageState m;
  std::vector<PlayerRecord> players;

  // Before Start: shape the files.
  void Marry(int a, int b);
  void SetField(int n, NumberField f, std::int32_t value);
  void VioletFile(int n) const;
  void BardFile(int n) const;
  // Writes PLAYER.DAT and loads record `current` as start-up or paging would.
  void Start(int current);

  // Reading the outcome back from disk.
  PlayerRecord Player(int n) const { return dir.ReadPlayer(n); }
  std::int32_t MarriedTo(int n) const { return Player(n).Get(field::MarriedTo); }
  std::int32_t Charm(int n) const { return Player(n).Get(field::Charm); }
  // The number a character's file holds, or -1 when it is absent.
  int VioletNames() const;
  int BardNames() const;
  // How often the text occurs in mail<n>.dat / LOGNOW.TXT.
  int MailCount(int n, const std::string& text) const;
  int NewsCount(const std::string& text) const;
  // The notices in order, one letter each: in mail<n>.dat D divorce, W
  // wedding, N wedding to a character; in LOGNOW.TXT D divorce, M marriage.
  std::string MailLetters(int n) const;
  std::string NewsLetters() const;
  // Lock files are named as their data file with an X for the last letter.
  bool NoLockLeft() const;
  // Titles of the dialogs shown so far, in order.
  std::vector<std::string> Titles() const;
  bool Showed(const std::string& title, const std::string& text) const;

  // Keys for the two information boxes and the prompt of the Married To
  // command, the request typed over the default.
  void Request(int request);
};

inline const char* const kNames[] = {"Al", "Bea", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ida", "Jo"};

}  // namespace korvax::testing
