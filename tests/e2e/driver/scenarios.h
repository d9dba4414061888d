/*
 * Declares each scenario function and the Scenario record that pairs a command-line name with one
 * of them. main.cpp holds the table and runs the first entry whose name matches. Every scenario
 * takes the Session that records its checks.
 */
#pragma once
// Every scenario the driver knows; main() picks one by name.
#include "session.h"

#include <string_view>

// name views a string literal, so the table of records can be a constexpr array with no
// allocation.
struct Scenario {
  std::string_view name;
  void (*run)(Session&);
};

void start_arrangement(Session& session);

void group_to_file(Session& session);
void invalid_group(Session& session);
void refused_connection(Session& session);
void later_page_fails(Session& session);
void close_during_run(Session& session);
void window_answers_during_stall(Session& session);
void later_page_goes_on(Session& session);
void whole_group(Session& session);
void changing_group(Session& session);
void whole_group_at_once(Session& session);
void later_page_api_error(Session& session);
void first_page_api_error(Session& session);
void first_page_reason_in_code_page(Session& session);
void later_page_cut(Session& session);
void save_over_longer_file(Session& session);
void save_over_held_file(Session& session);
void save_into_missing_folder(Session& session);
void save_short_write(Session& session);
void save_under_any_name(Session& session);

void button_in_hand(Session& session);
void double_click_runs_once(Session& session);
void button_hints(Session& session);
void new_user_road(Session& session);
void accessible_button(Session& session);

void scaled_window(Session& session);
void display_scale_changes(Session& session);

void timed_run(Session& session);
