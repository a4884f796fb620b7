// The table of per-owner SQL pieces.
#include "contacts/owner_sql.h"

#include "mervox/text.h"

namespace mervox::locations {
namespace {

constexpr OwnerSql kIndividual = {
    .link_table = "individual_loc",
    .main_count =
        "SELECT count(*) FROM individual_loc WHERE main_location = 'Y' and  individual_ref = ",
    .main_reset = "UPDATE individual_loc SET main_location = NULL WHERE individual_ref = ",
    .insert_link_head =
        "INSERT INTO individual_loc (individual_ref, differentiator, type, location_ref, "
        "valid_from, main_location, edit_link, comments) VALUES (",
    .link_head =
        "INSERT INTO individual_loc (individual_ref, type, location_ref, valid_from, "
        "main_location, differentiator, edit_link) VALUES (",
    .member_count = "SELECT count(*) FROM member WHERE individual_ref = ",
    .member_where = " WHERE individual_ref = ",
    .owner_select = "SELECT individual_ref FROM individual_loc WHERE ind_loc_ref = ",
    .not_main = "Null",
    .link_update_head = "UPDATE individual_loc SET ",
    .link_update_where = " WHERE ind_loc_ref = ",
    .member_owner = "individual_ref",
    .last_sql_before_member = true,
    .link_count = "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = ",
    .grant_edit = "UPDATE individual_loc SET edit_link = 1 WHERE ind_loc_ref = ",
    .end_link = "UPDATE individual_loc SET valid_to = getdate() WHERE ind_loc_ref = ",
    .save_main_count =
        "SELECT count(*) FROM individual_loc WHERE main_location = 'Y' AND individual_ref = ",
    .stored_link =
        "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
        "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS "
        "main_location, isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, "
        "isNull(l.address2, '') AS address2, isNull(l.address3, '') AS address3, isNull(l.town, "
        "'') AS town, isNull(l.county, '') AS county, isNull(l.postcode, '') AS postcode, "
        "isNull(l.country, '') AS country, isNull(l.country_ref, 0) AS country_ref, "
        "isNull(ll.comments, '') AS comments FROM individual_loc ll JOIN location l ON "
        "l.location_ref = ll.location_ref  WHERE ll.ind_loc_ref = ",
    .owner_column = " AND individual_ref = ",
    .new_link_key = "SELECT ind_loc_ref FROM individual_loc WHERE location_ref = ",
};

constexpr OwnerSql kOrganisation = {
    .link_table = "organisation_loc",
    .main_count =
        "SELECT count(*) FROM organisation_loc WHERE main_location = 'Y' and  organisation_ref = ",
    .main_reset = "UPDATE organisation_loc SET main_location = NULL WHERE organisation_ref = ",
    .insert_link_head =
        "INSERT INTO organisation_loc (organisation_ref,differentiator, type, location_ref, "
        "valid_from, main_location, edit_link, comments) VALUES (",
    .link_head =
        "INSERT INTO organisation_loc (organisation_ref, type, location_ref, valid_from, "
        "main_location, differentiator, edit_link) VALUES (",
    .member_count = "SELECT count(*) FROM member WHERE organisation_ref = ",
    .member_where = " WHERE organisation_ref = ",
    .owner_select = "SELECT organisation_ref FROM organisation_loc WHERE org_loc_ref = ",
    .not_main = "'N'",
    .link_update_head = "UPDATE organisation_loc SET ",
    .link_update_where = " WHERE org_loc_ref = ",
    .member_owner = "organisation_ref",
    .last_sql_before_member = false,
    .link_count = "SELECT count(*) FROM organisation_loc WHERE org_loc_ref = ",
    .grant_edit = "UPDATE organisation_loc SET edit_link = 1 WHERE org_loc_ref = ",
    .end_link = "UPDATE organisation_loc SET valid_to = getdate() WHERE org_loc_ref = ",
    .save_main_count =
        "SELECT count(*) FROM organisation_loc WHERE main_location = 'Y' AND organisation_ref = ",
    .stored_link =
        "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
        "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS "
        "main_location, isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, "
        "isNull(l.address2, '') AS address2, isNull(l.address3, '') AS address3, isNull(l.town, "
        "'') AS town, isNull(l.county, '') AS county, isNull(l.postcode, '') AS postcode, "
        "isNull(l.country, '') AS country, isNull(l.country_ref, 0) AS country_ref, "
        "isNull(ll.comments, '') As comments FROM organisation_loc ll JOIN location l ON "
        "l.location_ref = ll.location_ref  WHERE ll.org_loc_ref = ",
    .owner_column = " AND organisation_ref = ",
    .new_link_key = "SELECT org_loc_ref FROM organisation_loc WHERE location_ref = ",
};

constexpr OwnerSql kContact = {
    .link_table = "contact_loc",
    .main_count = "SELECT count(*) FROM contact_loc WHERE main_location = 'Y' and  contact_ref = ",
    .main_reset = "UPDATE contact_loc SET main_location = NULL WHERE contact_ref = ",
    .insert_link_head =
        "INSERT INTO contact_loc (contact_ref,differentiator, type, location_ref, "
        "valid_from, main_location, edit_link, comments) VALUES (",
    .link_head =
        "INSERT INTO contact_loc (contact_ref, type, location_ref, valid_from, "
        "main_location, differentiator, edit_link) VALUES (",
    .member_count = nullptr,
    .member_where = nullptr,
    .owner_select = "SELECT contact_ref FROM contact_loc WHERE cont_loc_ref = ",
    .not_main = "Null",
    .link_update_head = "UPDATE contact_loc SET ",
    .link_update_where = " WHERE cont_loc_ref = ",
    .member_owner = nullptr,
    .last_sql_before_member = true,
    .link_count = "SELECT count(*) FROM contact_loc WHERE cont_loc_ref = ",
    .grant_edit = "UPDATE contact_loc SET edit_link = 1 WHERE cont_loc_ref = ",
    .end_link = "UPDATE contact_loc SET valid_to = getdate() WHERE cont_loc_ref = ",
    .save_main_count =
        "SELECT count(*) FROM contact_loc WHERE main_location = 'Y' AND contact_ref = ",
    .stored_link =
        "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
        "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS "
        "main_location, isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, "
        "isNull(l.address2, '') AS address2, isNull(l.address3, '') AS address3, isNull(l.town, "
        "'') AS town, isNull(l.county, '') AS county, isNull(l.postcode, '') AS postcode, "
        "isNull(l.country, '') AS country, isNull(l.country_ref, 0) AS country_ref, "
        "isNull(ll.comments, '') AS comments FROM contact_loc ll JOIN location l ON "
        "l.location_ref = ll.location_ref WHERE ll.cont_loc_ref = ",
    .owner_column = " AND contact_ref = ",
    .new_link_key = "SELECT cont_loc_ref FROM contact_loc WHERE location_ref = ",
};

}  // namespace

const OwnerSql& SqlOf(Owner owner) {
  switch (owner) {
    case Owner::kIndividual:
      return kIndividual;
    case Owner::kOrganisation:
      return kOrganisation;
    case Owner::kContact:
      break;
  }
  return kContact;
}

std::optional<Owner> OwnerOfEntityType(const std::string& entity_type) {
  std::string code = text::UCase(entity_type);
  if (code == "INDIVIDUAL") return Owner::kIndividual;
  if (code == "ORGANISATION") return Owner::kOrganisation;
  if (code == "CONTACT") return Owner::kContact;
  return std::nullopt;
}

std::optional<Owner> OwnerOfLetter(const std::string& entity_type) {
  std::string letter = text::UCase(text::CharAt(entity_type, 1));
  if (letter == "I") return Owner::kIndividual;
  if (letter == "O") return Owner::kOrganisation;
  if (letter == "C") return Owner::kContact;
  return std::nullopt;
}

}  // namespace mervox::locations
