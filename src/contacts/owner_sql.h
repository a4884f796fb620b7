// The owners of an address (individual, organisation, contact) and the pieces
// of SQL in which their statements differ: tables, key columns and the exact
// texts that the location writers, the owner change, the ending of links and
// the address save send. One table holds them all.
#pragma once

#include <optional>
#include <string>

namespace mervox::locations {

enum class Owner { kIndividual, kOrganisation, kContact };

// Each text is sent as written (several differ in spacing or letter case
// between owners or between their writers); most are followed by a key.
struct OwnerSql {
  const char* link_table;  // "individual_loc"

  // Inserts and links: the main rule, the link statements, the member row.
  const char* main_count;  // the owner's 'Y' links; then the owner
  const char* main_reset;  // clears the owner's main flag; then the owner
  const char* insert_link_head;
  const char* link_head;
  const char* member_count;  // nullptr: the owner has no member row
  const char* member_where;  // " WHERE individual_ref = "; then the owner

  // Updates.
  const char* owner_select;  // the owner of a link; then the link key
  const char* not_main;      // what Main becomes when it is not "Y"
  const char* link_update_head;
  const char* link_update_where;  // then the link key
  const char* member_owner;       // the member column naming the owner (nullptr: none)
  bool last_sql_before_member;    // LastSql: the batch without the member statement

  // Owner change and ending of links.
  const char* link_count;  // whether a link key exists; then the key
  const char* grant_edit;  // gives the link edit_link 1; then the key
  const char* end_link;    // valid_to = getdate(); then the key

  // The address save.
  const char* save_main_count;  // then the owner
  const char* stored_link;      // the stored link and location; then the link key
  const char* owner_column;     // after link_count and the key: " AND individual_ref = "
  const char* new_link_key;     // the link of a new location; then the location key
};

const OwnerSql& SqlOf(Owner owner);

// The owner that an entity type code names ("INDIVIDUAL", "ORGANISATION",
// "CONTACT", any case), if any.
std::optional<Owner> OwnerOfEntityType(const std::string& entity_type);
// The owner that a first letter names ("I", "O", "C", any case), if any.
std::optional<Owner> OwnerOfLetter(const std::string& entity_type);

}  // namespace mervox::locations
