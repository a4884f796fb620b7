-- Demo data of the mail merge (keys 2000-2999): two people and an
-- organisation with members, their e-mail rows (one without an address), and
-- the merge fields of two groups whose SQL takes the member key "[/MEM]".

INSERT INTO individual (individual_ref, individual_status, title, forenames, initials, surname,
  known_as, salutation, gender) VALUES
  (2001, 1, 'Ms', 'Ellen', 'E', 'Ashby', 'Ellen', 'Ms Ashby', 'F'),
  (2002, 1, 'Mr', 'Tom', 'T', 'Carter', 'Tom', 'Mr Carter', 'M');

INSERT INTO organisation (organisation_ref, type, company_name, label_name, status) VALUES
  (2001, 6, 'Barnes & Hale Ltd', 'Barnes & Hale Ltd', 1);

INSERT INTO member (member_ref, individual_ref, organisation_ref, account_name) VALUES
  (2001, 2001, NULL, 'Ms E Ashby'),
  (2002, 2002, NULL, 'Mr T Carter'),
  (2003, NULL, 2001, 'Barnes & Hale Ltd');

INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref, type) VALUES
  (2001, 'ellen.ashby@example.org', 2001, NULL, 30),
  (2002, 'tom.carter@example.net', 2002, NULL, 30),
  (2003, 'accounts@barnes-hale.example.com', NULL, 2001, 32),
  (2004, NULL, 2002, NULL, 32);

INSERT INTO web_mailmerge (web_mailmerge_ref, merge_field, merge_description, merge_sql) VALUES
  (2001, '[FirstName]', 'First name',
   'SELECT i.forenames FROM individual i INNER JOIN member m ON m.individual_ref = i.individual_ref WHERE m.member_ref = [/MEM]'),
  (2002, '[Salutation]', 'Salutation',
   'SELECT isNull(i.title + '' '', '''') + i.surname FROM member m INNER JOIN individual i ON i.individual_ref = m.individual_ref WHERE m.member_ref = [/MEM]'),
  (2003, '[Account]', 'Account name',
   'SELECT account_name FROM member WHERE member_ref = [/MEM]'),
  (2004, '[Company]', 'Company name',
   'SELECT o.company_name FROM member m INNER JOIN organisation o ON o.organisation_ref = m.organisation_ref WHERE m.member_ref = [/MEM]');

-- Group 2001 writes to people, group 2002 to organisations.
INSERT INTO web_mailmerge_permission (web_mailmerge_ref, web_mailmerge_group_ref) VALUES
  (2001, 2001), (2002, 2001), (2003, 2001),
  (2003, 2002), (2004, 2002);

INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES
  ('MailMerge', '[Salutation]', 0, 'Salutation <i>(title and surname)</i>');
