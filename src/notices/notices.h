#pragma once

#include <cstdint>
#include <string_view>

#include "session/session.h"

namespace korvax {

// Mail notices (GamePath + "mail<n>.dat") and daily-news entries
// (LOGNOW.TXT), appended in the game's own formats with CR LF line ends.
// Names are written as stored, color codes included.

// The notice to nameA, then the one to nameB, unless nameB is exactly a
// character's name (see DivorceNoticeReaches).
void MailDivorceNotice(Session& s, RecordNumber numberA, std::string_view nameA,
                       RecordNumber numberB, std::string_view nameB);
// Whether MailDivorceNotice writes to the second party of that name: not to
// "Violet" or "Seth Able" exactly, who stand for the characters, even when a
// player is named so.
bool DivorceNoticeReaches(std::string_view nameB);
void MailWeddingNotice(Session& s, RecordNumber numberA, std::string_view nameA,
                       RecordNumber numberB, std::string_view nameB);
void MailNpcWeddingNotice(Session& s, RecordNumber number, std::string_view playerName,
                          std::string_view npcName);
void NewsDivorce(Session& s, std::string_view firstName, std::string_view secondName);
void NewsMarriage(Session& s, std::string_view firstName, std::string_view secondName);
// resetType 1 entry-level, 2 post-dragon.
void CleanSlateNotices(Session& s, RecordNumber number, std::string_view name,
                       std::uint8_t resetType);

}  // namespace korvax
