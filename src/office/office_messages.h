// Texts only the office part shows, beside the shared table in app/messages.h.
#pragma once

namespace msg {

inline constexpr const char* kDdeWrongTopic = "DDE - Falsches Thema: '%s'";
inline constexpr const char* kDdeUnknownCommand = "Unbekannter DDE-Befehl";
inline constexpr const char* kDdeSendFailed = "DDE - Datensenden funktionierte nicht";
inline constexpr const char* kPathNotFound = "Pfad nicht gefunden.";

}  // namespace msg
