-- Demo data of the duplicate search (keys 3000-3999): a person with two
-- addresses and two e-mail addresses (and a web site, which the search leaves
-- out), two people sharing a surname and a postcode, and an organisation with
-- a current and an ended contact.

INSERT INTO individual (individual_ref, individual_status, title, forenames, initials, surname,
  known_as, salutation, gender) VALUES
  (3001, 1, 'Ms', 'Harriet', 'H', 'Quill', 'Harriet', 'Ms Quill', 'F'),
  (3002, 1, 'Mr', 'Daniel', 'D', 'Vance', 'Dan', 'Mr Vance', 'M'),
  (3003, 1, 'Mrs', 'Clara', 'C', 'Vance', 'Clara', 'Mrs Vance', 'F');

INSERT INTO organisation (organisation_ref, type, company_name, label_name, status) VALUES
  (3001, 6, 'Quillfeather Press', 'Quillfeather Press', 1);

INSERT INTO contact (contact_ref, organisation_ref, individual_ref, job_title, display_name,
  contact_status, valid_from, valid_to, main_contact, main_organisation) VALUES
  (3001, 3001, 3001, 'Editor', 'Ms Quill', 1, '2019-04-01 00:00:00', NULL, 'Y', 'Y'),
  (3002, 3001, 3002, 'Editor', 'Mr Vance', 2, '2015-01-05 00:00:00', '2020-12-31 00:00:00',
   'N', 'Y');

INSERT INTO member (member_ref, individual_ref, organisation_ref, account_name) VALUES
  (3001, 3001, NULL, 'Ms H Quill'),
  (3002, 3002, NULL, 'Mr D Vance'),
  (3003, 3003, NULL, 'Mrs C Vance'),
  (3004, NULL, 3001, 'Quillfeather Press');

INSERT INTO location (location_ref, display_name, address1, town, county, postcode, country,
  country_ref) VALUES
  (3001, '3 Abbey Green, Bath', '3 Abbey Green', 'Bath', 'Somerset', 'BA1 1NW',
   'United Kingdom', 44),
  (3002, '18 Lansdown Crescent, Bath', '18 Lansdown Crescent', 'Bath', 'Somerset', 'BA1 5EX',
   'United Kingdom', 44),
  (3003, '9 Widcombe Hill, Bath', '9 Widcombe Hill', 'Bath', 'Somerset', 'BA2 6AA',
   'United Kingdom', 44),
  (3004, 'Unit 2, Locksbrook Road, Bath', 'Unit 2, Locksbrook Road', 'Bath', 'Somerset',
   'BA1 3DZ', 'United Kingdom', 44);

INSERT INTO individual_loc (ind_loc_ref, individual_ref, location_ref, type, main_location,
  edit_link, valid_from) VALUES
  (3001, 3001, 3001, 3, 'Y', 1, '2018-06-01 00:00:00'),
  (3002, 3001, 3002, 4, NULL, 1, '2019-04-01 00:00:00'),
  (3003, 3002, 3003, 3, 'Y', 1, '2016-09-12 00:00:00'),
  (3004, 3003, 3003, 3, 'Y', 0, '2016-09-12 00:00:00');

INSERT INTO organisation_loc (org_loc_ref, organisation_ref, location_ref, type, main_location,
  edit_link, valid_from) VALUES
  (3001, 3001, 3004, 4, 'Y', 1, '2012-02-01 00:00:00');

INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref, type) VALUES
  (3001, 'harriet.quill@example.org', 3001, NULL, 30),
  (3002, 'h.quill@quillfeather.example.com', 3001, NULL, 32),
  (3003, 'www.harrietquill.example.org', 3001, NULL, 31),
  (3004, 'daniel.vance@example.net', 3002, NULL, 30);
