-- Demo data of the contact forms: a person who is the main contact of an
-- organisation, with an e-mail address, a telephone and a fax number, and the
-- organisation's own numbers. The keys sit at the top of the range, so that
-- the records examples/people_and_forms.jsonl adds get the keys after them.

INSERT INTO individual (individual_ref, individual_status, title, forenames, initials, surname,
  honours, known_as, salutation, label_name, date_of_birth, gender, comments, previous_surname,
  overseas, exclude_direct_m, type, ni_number) VALUES
  (5900, 1, 'Mr', 'Samuel James', 'S J', 'Okafor', 'MBE', 'Samuel', 'Dear Mr Okafor',
   'Mr S Okafor MBE', '1975-09-14 00:00:00', 'M', NULL, NULL, 'N', 'N', NULL, 'QQ445566B');

INSERT INTO organisation (organisation_ref, type, company_name, trading_as, label_name, overseas,
  head_office, comments, status, exclude_direct_m) VALUES
  (5900, 7, 'Okafor Community Trust', 'Okafor Community Trust', 'Okafor Community Trust', NULL,
   'Y', NULL, 1, NULL);

INSERT INTO contact (contact_ref, organisation_ref, individual_ref, job_title, display_name,
  contact_status, type, valid_from, valid_to, main_contact, main_organisation, exclude_direct_m,
  rank) VALUES
  (5900, 5900, 5900, 'Chair', 'Mr S Okafor MBE', 1, NULL, '2022-04-01 00:00:00', NULL, 'Y', 'Y',
   'N', 1);

INSERT INTO member (member_ref, individual_ref, organisation_ref, account_name, receipt_location,
  invoice_location) VALUES
  (5900, 5900, NULL, 'Mr S Okafor MBE', NULL, NULL),
  (5901, NULL, 5900, 'Okafor Community Trust', NULL, NULL);

INSERT INTO telephone (telephone_ref, individual_ref, organisation_ref, type, std_code, number,
  extension, main_number, comments, valid_from, valid_to, Contact_Ref) VALUES
  (5900, 5900, NULL, 22, '07700', '900123', NULL, 'Y', NULL, '2022-04-01 00:00:00', NULL, NULL),
  (5901, 5900, NULL, 21, '0161', '4960322', NULL, 'y', 'Home fax', NULL, NULL, NULL),
  (5902, NULL, 5900, 20, '0161', '4960300', '1', 'Y', 'Office', NULL, NULL, NULL),
  (5903, NULL, 5900, 21, '0161', '4960399', NULL, 'Y', NULL, NULL, NULL, NULL);

INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref, type) VALUES
  (5900, 'sam.okafor@example.org', 5900, NULL, 30),
  (5901, 'office@okafor-trust.example.org', NULL, 5900, 32);
