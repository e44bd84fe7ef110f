/*
 * Words the mail letters and daily-news entries for marriages, divorces and Clean Slate resets,
 * and passes each to AppendNotice as a list of lines. Letters about a marriage or divorce share
 * one five-line layout, built by AppendMarriageMail. Mail and news are separate calls for these,
 * so the caller makes both; CleanSlateNotices writes both itself.
 */
#include "notices/notices.h"

#include <string>
#include <vector>

#include "notices/notice_file.h"

namespace korvax {
namespace {

// Starts with two spaces that kMailSeparator lacks, so swapping one for the other would shift the
// line in the letter.
const std::string kDivorceSeparator = "  `2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
const std::string kMailSeparator = "`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
const std::string kNewsSeparator = "                 `#-=`%-=#-=`%-=#-=`%-=#-=`%-=#-=`%-= ";

const std::string kNewsFile = "LOGNOW.TXT";

// The game names a player's mail file by the 0-based record number; the
// marriage notices have always spelled it in lower case, the Clean Slate
// notice in upper case, and both find the same file.
std::string MailFile(RecordNumber number) { return "mail" + std::to_string(number) + ".dat"; }
std::string CleanSlateMailFile(RecordNumber number) { return "MAIL" + std::to_string(number) + ".DAT"; }

// The tag follows the name directly, so it must bring its own colon and spacing, as ":
// [Divorce Notice] " does.
std::string AttentionLine(std::string_view name, std::string_view tag) {
  return "  `%Attention: `$" + std::string(name) + std::string(tag);
}

// The five lines of every marriage-change mail notice.
void AppendMarriageMail(Session& s, RecordNumber number, std::string_view addressee,
                        std::string_view tag, std::string body, const std::string& separator,
                        std::string closing) {
  // The order of the lines is fixed here; callers vary the tag, body, separator and closing line.
  AppendNotice(s, MailFile(number),
               {" ", AttentionLine(addressee, tag), std::move(body), separator, std::move(closing)});
}

// MailDivorceNotice calls this once per party with the names swapped, so each letter names the
// other one.
void AppendDivorceMail(Session& s, RecordNumber number, std::string_view addressee,
                       std::string_view other) {
  AppendMarriageMail(s, number, addressee, ":           [Divorce Notice] ",
                     "  `#Your marriage to `@" + std::string(other) + " `#has been dissolved by your sysop.",
                     kDivorceSeparator, " ");
}

std::string WeddingBody(std::string_view other) {
  return "  `#Your sysop has Married you to `@" + std::string(other) + " `#today. Congratulations.";
}

}  // namespace

// The comparison covers case and color codes: a player stored as "violet", or as "Violet" with a
// code in front, still gets the letter.
bool DivorceNoticeReaches(std::string_view nameB) { return nameB != "Violet" && nameB != "Seth Able"; }

void MailDivorceNotice(Session& s, RecordNumber numberA, std::string_view nameA,
                       RecordNumber numberB, std::string_view nameB) {
  // The first party is written to without a test, so numberA must belong to a player even when the
  // other side is a character.
  AppendDivorceMail(s, numberA, nameA, nameB);
  // Violet and Seth Able have no mail file; their number is only a stand-in.
  if (!DivorceNoticeReaches(nameB)) return;
  AppendDivorceMail(s, numberB, nameB, nameA);
}

void MailWeddingNotice(Session& s, RecordNumber numberA, std::string_view nameA,
                       RecordNumber numberB, std::string_view nameB) {
  AppendMarriageMail(s, numberA, nameA, ":           [Wedding Notice] ", WeddingBody(nameB),
                     kMailSeparator, " ");
  // Differs from the first letter in two details: the tag has one more space after its colon, and
  // the closing line is "`2" instead of a single space.
  AppendMarriageMail(s, numberB, nameB, ":            [Wedding Notice] ", WeddingBody(nameA),
                     kMailSeparator, "`2");
}

// Has its own body text rather than WeddingBody, with two spaces before "Congratulations". A
// single letter goes out, as the character receives none.
void MailNpcWeddingNotice(Session& s, RecordNumber number, std::string_view playerName,
                          std::string_view npcName) {
  AppendMarriageMail(s, number, playerName, ":           [NPC Wedding Notice] ",
                     "  `#Your sysop has Married you to `@" + std::string(npcName) +
                         " `#today.  Congratulations.",
                     kMailSeparator, " ");
}

// One entry covers both parties, so a divorce calls this once. The separator comes last and
// divides the entry from whatever is appended next.
void NewsDivorce(Session& s, std::string_view firstName, std::string_view secondName) {
  AppendNotice(s, kNewsFile,
               {"  `#" + std::string(firstName) + " `0was `!Divorced from `#" + std::string(secondName) +
                    " `0today by the Sysop.",
                "  `%The divorce settlement was handled for free courtesy of `$Quillmar Korvax.",
                kNewsSeparator});
}

// Same three-line shape as NewsDivorce, but with other color codes around the names.
void NewsMarriage(Session& s, std::string_view firstName, std::string_view secondName) {
  AppendNotice(s, kNewsFile,
               {"  `$" + std::string(firstName) + " `0was `$Married to `!" + std::string(secondName) +
                    " `0today by the Sysop.",
                "  `%The wedding was handled for free courtesy of `$Quillmar Korvax.",
                kNewsSeparator});
}

// The reset type chooses the opening lines of the letter and of the news entry; the endings are
// common to both types. Both texts are complete before the first is written.
void CleanSlateNotices(Session& s, RecordNumber number, std::string_view name,
                       std::uint8_t resetType) {
  std::vector<std::string> mail;
  std::vector<std::string> news;
  if (resetType == 1) {
    mail = {AttentionLine(name, ":  {Clean Slate Message #1]"),
            "  `#As punishment for cheating and/or bullying others in this,",
            "  `#LORD Game, your stats have been RESET to the first-time",
            "  `#game entry settings."};
    news = {"  `!" + std::string(name) + " `0received an `9Entry-Level `@\"Clean Slate\" `0reset today"};
  } else if (resetType == 2) {
    // One line longer than the entry-level opening, since this player keeps some stats: with the
    // common ending the letter has ten lines instead of nine.
    mail = {AttentionLine(name, ":  {Clean Slate Message #2]"),
            "  `#As punishment for cheating and/or bullying others in this,",
            "  `#LORD Game, your stats have been RESET to the post-dragon",
            "  `#kill settings.  You retain some earned stats, but do not",
            "  `#receive credit for a game win."};
    news = {"  `!" + std::string(name) + " `0received a `9Post-Dragon `@\"Clean Slate\" `0reset today"};
  }
  // Added after the choice above, so a change to the warning or signature reaches both types at
  // once.
  mail.insert(mail.end(), {"`2", "  `%You were warned repeatedly to stop your bad behavior",
                           "  `%and you failed to obey.  `@The Sysop.", kMailSeparator, " "});
  news.insert(news.end(),
              {"  `0from the Sysop, as `@punishment `0for abusing the LORD game.", kNewsSeparator});
  // The letter goes first; should appending it throw, no news entry is written.
  AppendNotice(s, CleanSlateMailFile(number), mail);
  AppendNotice(s, kNewsFile, news);
}

}  // namespace korvax
