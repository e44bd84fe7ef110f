// korvax_make_demo DIR: writes an invented LORD game directory, DIR/LORD/,
// and DIR/Korvax.CFG pointing at it, so the editor can be tried without a
// real board. Every player, name and line of text here is made up.
//
// The players are chosen to show what the editor deals with: a married pair,
// a player married to Violet, both sexes, names with color codes and a code
// page 437 letter, a dead player and stats out of the game's range.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "session/player_record.h"

namespace fs = std::filesystem;
using korvax::PlayerRecord;
namespace field = korvax::field;

namespace {

// Korvax keeps only the first 80 characters of its configuration line.
constexpr std::size_t kGamePathLimit = 80;
// Marks a game directory as ours, so a rerun may delete it and nothing else.
constexpr std::string_view kMarkerFile = "DEMO.TXT";
constexpr int kVioletSpouse = 2;
constexpr int kMailedPlayer = 3;

struct Failure {
  std::string message;
};

struct Basics {
  const char* nickname;
  const char* realName;
  int sex;
  int level;
  int skillClass;
  const char* weapon;
  const char* armour;
};

// A living player with stats a player of that level might have.
PlayerRecord MakeDemoPlayer(const Basics& b, int dayNumber) {
  PlayerRecord p;
  p.SetText(field::Nickname, b.nickname);
  p.SetText(field::RealName, b.realName);
  p.Set(field::SexOfPlayer, b.sex);
  p.Set(field::Level, b.level);
  p.Set(field::SkillClass, b.skillClass);
  p.SetText(field::WeaponName, b.weapon);
  p.Set(field::WeaponNum, b.level);
  p.SetText(field::ArmourName, b.armour);
  p.Set(field::ArmourNum, b.level);
  p.Set(field::HitMax, 20 * b.level + 5);
  p.Set(field::HitPoints, 20 * b.level + 5);
  p.Set(field::Strength, 15 * b.level + 3);
  p.Set(field::Defense, 12 * b.level + 1);
  p.Set(field::Charm, 2 * b.level + 1);
  p.Set(field::Gems, b.level + 2);
  p.Set(field::Experience, 1250 * b.level * b.level);
  p.Set(field::GoldInHand, 340 * b.level);
  p.Set(field::GoldInBank, 5200 * b.level);
  p.Set(field::ForestFights, 15);
  p.Set(field::PlayerFights, 3);
  p.Set(field::WarriorSkills, b.skillClass == 1 ? 4 * b.level : 1);
  p.Set(field::MysticSkills, b.skillClass == 2 ? 4 * b.level : 0);
  p.Set(field::ThiefSkills, b.skillClass == 3 ? 4 * b.level : 0);
  p.Set(field::WarriorUses, b.skillClass == 1 ? b.level : 0);
  p.Set(field::MysticUses, b.skillClass == 2 ? b.level : 0);
  p.Set(field::ThiefUses, b.skillClass == 3 ? b.level : 0);
  p.Set(field::MarriedTo, -1);
  p.Set(field::LastTimeOn, dayNumber);
  p.SetText(field::TimeCameInGame, "21:14");
  return p;
}

std::vector<PlayerRecord> DemoPlayers() {
  // \x82 is e acute in code page 437: Renée, Café.
  const std::vector<Basics> basics = {
      {"`%Lady `$Ren\x82" "e", "Ren\x82" "e Fontaine", korvax::kFemale, 7, 2, "Moonlit Staff",
       "Silk Robe"},
      {"`$Bob`%", "Tobias Wren", korvax::kMale, 6, 1, "Iron Maul", "Chain Shirt"},
      {"Grimwald", "Hector Salas", korvax::kMale, 9, 1, "Wyrmtooth Blade", "Scale Hauberk"},
      {"`#Nessa", "Ingrid Paulsen", korvax::kFemale, 4, 3, "Twin Daggers", "Leather Vest"},
      {"Old Tam", "Thomas Adebayo", korvax::kMale, 3, 1, "Oak Cudgel", "Padded Coat"},
      {"`!Cheatsy", "Kevin Marsh", korvax::kMale, 5, 3, "Bent Spoon", "Tin Pot"},
      {"Willow", "Priya Natarajan", korvax::kFemale, 2, 2, "Ash Wand", "Wool Cloak"},
      {"`@Red `0Fergus", "Fergus Doyle", korvax::kMale, 11, 1, "Flame Sabre", "Plate of Dawn"},
      {"Mirela", "Mirela Caf\x82 Ionescu", korvax::kFemale, 8, 2, "Starglass Rod",
       "Warded Mantle"},
      {"Dunstan", "Dunstan Hale", korvax::kMale, 1, 3, "Rusty Knife", "Rags"},
      {"`9Zed", "Zoltan Bereny", korvax::kMale, 12, 1, "Voidcleaver", "Obsidian Plate"},
      {"Posy", "Rosalind Achebe", korvax::kFemale, 1, 2, "Birch Twig", "Linen Shift"},
  };
  std::vector<PlayerRecord> players;
  int day = 210;
  for (const Basics& b : basics) players.push_back(MakeDemoPlayer(b, day--));

  // Records 0 and 1 are married to each other.
  players[0].Set(field::MarriedTo, 1);
  players[1].Set(field::MarriedTo, 0);
  // Record 4 died in the forest today.
  players[4].Set(field::IsPlayerDead, korvax::kFlagYes);
  players[4].Set(field::HitPoints, 0);
  // Record 5 has stats the game cannot have reached on its own.
  players[5].Set(field::Gems, -40);
  players[5].Set(field::Level, 14);
  players[5].Set(field::WarriorSkills, 120);
  players[5].Set(field::GoldInHand, -500);
  // A few flags, so the screen shows both answers.
  players[2].Set(field::SeenVioletOrBard, korvax::kFlagYes);
  players[3].Set(field::FlirtedPlayer, korvax::kFlagYes);
  players[7].Set(field::SeenMaster, korvax::kFlagYes);
  players[10].Set(field::SeenDragon, korvax::kFlagYes);
  players[10].Set(field::GamesWon, 2);
  players[8].Set(field::AsleepAtInn, korvax::kFlagYes);
  players[8].Set(field::HasHorse, 1);
  return players;
}

std::string Lines(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Failure{"cannot write " + path.string()};
}

std::string PlayerFile(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes.append(p.Raw().begin(), p.Raw().end());
  return bytes;
}

const std::string kNews = Lines({
    "  `2The Daily Happenings....",
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= ",
    "  `$Grimwald `0slew the `@Marsh Troll `0at the edge of the forest.",
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= ",
    "  `!Old Tam `0was killed by a `@Giant Beetle`0. Flowers may be sent to the inn.",
    "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= ",
});

const std::string kMail = Lines({
    " ",
    "  `%Message from `$Willow`%:",
    "  `#Thank you for the herbs, Nessa. Meet me at the old mill tonight?",
    "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
    " ",
});

const std::string kMarker = Lines({
    "Invented demo data written by korvax_make_demo.",
    "Every run of korvax_make_demo deletes this directory and writes it anew.",
});

// DIR/LORD is removed only when an earlier run of ours wrote it.
void ClearOldDemo(const fs::path& dir, const fs::path& game) {
  if (fs::exists(game)) {
    if (!fs::exists(game / kMarkerFile)) {
      throw Failure{game.string() + " exists and was not written by korvax_make_demo; "
                    "leaving it alone. Choose another DIR."};
    }
    fs::remove_all(game);
  }
  fs::remove(dir / "Korvax.CFX");
}

std::string ConfigLine(const fs::path& game) {
  std::string line = game.string();
  if (line.back() != '/') line += '/';
  if (line.size() > kGamePathLimit) {
    throw Failure{"the game directory path " + line + " is longer than " +
                  std::to_string(kGamePathLimit) +
                  " characters, which Korvax cannot read. Choose a shorter DIR."};
  }
  for (unsigned char c : line) {
    if (c < 0x20 || c > 0x7E) {
      throw Failure{"the path " + line +
                    " holds characters Korvax cannot read back. Choose a plain ASCII DIR."};
    }
  }
  return line;
}

void MakeDemo(const fs::path& requested) {
  const fs::path dir = fs::weakly_canonical(fs::absolute(requested));
  const fs::path game = dir / "LORD";
  const std::string configLine = ConfigLine(game);
  ClearOldDemo(dir, game);
  fs::create_directories(game);

  WriteFile(game / kMarkerFile, kMarker);
  const std::vector<PlayerRecord> players = DemoPlayers();
  WriteFile(game / "PLAYER.DAT", PlayerFile(players));
  WriteFile(game / "MARRAGE.DAT", std::to_string(kVioletSpouse) + "\r\n");
  WriteFile(game / "TIME.DAT", "23\r\n");
  WriteFile(game / "LOGNOW.TXT", kNews);
  WriteFile(game / ("MAIL" + std::to_string(kMailedPlayer) + ".DAT"), kMail);
  WriteFile(dir / "Korvax.CFG", configLine + "\r\n");

  std::printf("Wrote %zu invented players and their game files to %s\n", players.size(),
              configLine.c_str());
  std::printf("Wrote %s naming that directory; run korvax from %s\n",
              (dir / "Korvax.CFG").c_str(), dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]).empty()) {
    std::fprintf(stderr, "usage: korvax_make_demo DIR\n"
                         "Writes an invented LORD game directory DIR/LORD/ and DIR/Korvax.CFG.\n");
    return 2;
  }
  try {
    MakeDemo(argv[1]);
  } catch (const Failure& f) {
    std::fprintf(stderr, "korvax_make_demo: %s\n", f.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvax_make_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
