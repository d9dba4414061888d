#pragma once
// Checks that the scenarios of a run share: its error report, its saved
// file, and the requests the stand-in API has seen.
#include "program.h"
#include "session.h"

#include <windows.h>

#include <string>
#include <string_view>

// The sample group the stand-in API serves whole.
constexpr std::string_view full_group = "2500";

// A later page that fails for good is asked seven times over about a minute.
constexpr DWORD later_page_tries_ms = 90000;

// The error report's text and stop icon; answers it with OK.
void check_error_report(Session& session, const Program& program, const std::wstring& expected_text,
                        DWORD timeout_ms = 15000);
// After a later page's error report: the button comes back released below
// the log, to go on from the page.
void check_stopped_at_a_page(Session& session, const Program& program);
// Saves a finished run to the path and checks the file against the stand-in's.
void save_and_check(Session& session, const Program& program, const std::wstring& path,
                    std::string_view group = full_group);
// How many requests the stand-in API has logged whose target holds the text.
long long requests_of(Session& session, std::string_view target_part);
