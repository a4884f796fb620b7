-- A small demo data set: lookups, three people, an organisation with a
-- contact, their addresses, numbers and e-mail addresses, members, settings,
-- labels, merge fields, a professional-development record and a report.

-- Lookups --------------------------------------------------------------------

INSERT INTO lookup_type (lookup_type_ref, lookup_type_code, lookup_type_desc) VALUES
  (1, 'TELT', 'Telephone types'),
  (2, 'CTRY', 'Countries'),
  (3, 'TITL', 'Titles'),
  (4, 'HONS', 'Honours'),
  (5, 'ADDR', 'Address types'),
  (6, 'EMLT', 'E-mail types'),
  (7, 'STAT', 'Statuses'),
  (8, 'ORGT', 'Organisation types'),
  (9, 'CPDU', 'Development units and grades');

INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc, valid_from, valid_to) VALUES
  (1, 7, 'ACT', 'Active', NULL, NULL),
  (2, 7, 'LAP', 'Lapsed', NULL, NULL),
  (3, 5, 'HOME', 'Home', NULL, NULL),
  (4, 5, 'WORK', 'Work', NULL, NULL),
  (5, 5, 'DELIV', 'Delivery', NULL, NULL),
  (6, 8, 'LTD', 'Limited company', NULL, NULL),
  (7, 8, 'CHAR', 'Charity', NULL, NULL),
  (20, 1, 'TEL', 'Telephone', NULL, NULL),
  (21, 1, 'FAX', 'Fax', NULL, NULL),
  (22, 1, 'MOB', 'Mobile', NULL, NULL),
  (30, 6, 'EMAIL', 'E-mail', NULL, NULL),
  (31, 6, 'WWW', 'Web site', NULL, NULL),
  (32, 6, 'WORKEMAIL', 'Work e-mail', NULL, NULL),
  (44, 2, 'UK', 'United Kingdom', NULL, NULL),
  (45, 2, 'IE', 'Ireland', NULL, NULL),
  (46, 2, 'FR', 'France', NULL, NULL),
  (47, 2, 'DE', 'Germany', NULL, NULL),
  (48, 2, 'US', 'United States', NULL, NULL),
  (49, 2, 'YU', 'Yugoslavia', NULL, '2003-02-04 00:00:00'),
  (50, 3, 'MR', 'Mr', NULL, NULL),
  (51, 3, 'MRS', 'Mrs', NULL, NULL),
  (52, 3, 'MS', 'Ms', NULL, NULL),
  (53, 3, 'MISS', 'Miss', NULL, NULL),
  (54, 3, 'DR', 'Dr', NULL, NULL),
  (55, 3, 'PROF', 'Professor', NULL, NULL),
  (56, 3, 'MSTR', 'Master', NULL, '1999-12-31 00:00:00'),
  (60, 4, 'OBE', 'OBE', NULL, NULL),
  (61, 4, 'MBE', 'MBE', NULL, NULL),
  (62, 4, 'CBE', 'CBE', NULL, NULL),
  (70, 9, 'HRS', 'Hours', NULL, NULL),
  (71, 9, 'INPROG', 'In progress', NULL, NULL),
  (72, 9, 'MERIT', 'Merit', NULL, NULL);

INSERT INTO web_LocationCountry (lookup_ref, ordinal) VALUES (44, 1), (45, 2);

-- People, organisations, contacts and members -------------------------------

INSERT INTO individual (individual_ref, individual_status, title, forenames, initials, surname,
  honours, known_as, salutation, label_name, date_of_birth, gender, comments, previous_surname,
  overseas, exclude_direct_m, type, ni_number) VALUES
  (12, 1, 'Mrs', 'Anne Marie', 'A M', 'O''Neil', 'OBE', 'Anne', 'Mrs O''Neil',
   'Mrs A M O''Neil OBE', '1970-03-12 00:00:00', 'F', NULL, 'Smith', 'N', 'N', NULL, 'QQ123456C'),
  (15, 1, 'Mr', 'Kevin', 'K', 'O''Brien', NULL, 'Kev', 'Mr O''Brien', 'Mr K O''Brien',
   NULL, 'M', NULL, NULL, 'N', 'Y', NULL, NULL),
  (16, 2, 'Dr', 'Rajesh', 'R', 'Patel', NULL, 'Raj', 'Dr Patel', 'Dr R Patel',
   '1982-11-30 00:00:00', 'M', 'Joined at the 2023 conference', NULL, 'N', 'N', NULL, NULL);

INSERT INTO organisation (organisation_ref, type, company_name, trading_as, label_name, overseas,
  head_office, comments, status, exclude_direct_m) VALUES
  (7, 6, 'Riverside Widgets Ltd', 'Riverside Widgets', 'Riverside Widgets Ltd', NULL, 'Y', NULL,
   1, NULL);

INSERT INTO contact (contact_ref, organisation_ref, individual_ref, job_title, display_name,
  contact_status, type, valid_from, valid_to, main_contact, main_organisation, exclude_direct_m,
  rank) VALUES
  (31, 7, 12, 'Director', 'Mrs O''Neil', 1, NULL, '2020-01-06 00:00:00', NULL, 'Y', 'Y', 'N', 1);

INSERT INTO member (member_ref, individual_ref, organisation_ref, account_name, receipt_location,
  invoice_location) VALUES
  (5, 12, NULL, 'Mrs O''Neil', 45, 45),
  (6, NULL, 7, 'Riverside Widgets Ltd', 47, 47),
  (4410, 15, NULL, 'Mr O''Brien', NULL, NULL);

-- Addresses -----------------------------------------------------------------

INSERT INTO location (location_ref, display_name, address1, address2, address3, town, county,
  postcode, country, country_ref, region1, region2, building_number, building_name) VALUES
  (45, '10 O''Connell Street, Canterbury, KENT', '10 O''Connell Street', 'Flat 2', NULL,
   'Canterbury', 'Kent', 'CT1 2AB', 'United Kingdom', 44, NULL, NULL, '10', NULL),
  (46, '2 Market Square, Ashford', '2 Market Square', NULL, NULL, 'Ashford', 'Kent', 'TN23 1AA',
   'United Kingdom', 44, NULL, NULL, '2', NULL),
  (47, 'Unit 4, Riverside Park, Reading, BERKSHIRE', 'Unit 4, Riverside Park', NULL, NULL,
   'Reading', 'Berkshire', 'RG1 8DB', 'United Kingdom', 44, NULL, NULL, NULL, 'Riverside Park'),
  (48, '7 Elm Row, Leeds', '7 Elm Row', NULL, NULL, 'Leeds', 'West Yorkshire', 'LS6 2AA',
   'United Kingdom', 44, NULL, NULL, '7', NULL);

INSERT INTO individual_loc (ind_loc_ref, individual_ref, location_ref, type, differentiator,
  main_location, edit_link, valid_from, valid_to, comments) VALUES
  (77, 12, 45, 3, '', 'Y', 1, '2020-01-06 09:00:00', NULL, NULL),
  (78, 15, 48, 3, 'Home', 'Y', 1, '2021-05-17 14:30:00', NULL, 'Ring the bell twice'),
  (79, 12, 48, 5, 'Old address', NULL, 0, '2015-03-01 00:00:00', '2020-01-05 00:00:00', NULL);

INSERT INTO organisation_loc (org_loc_ref, organisation_ref, location_ref, type, differentiator,
  main_location, edit_link, valid_from, valid_to, comments) VALUES
  (88, 7, 47, 4, 'Head office', 'Y', 1, '2019-09-02 00:00:00', NULL, 'Goods in at rear');

INSERT INTO contact_loc (cont_loc_ref, contact_ref, location_ref, type, differentiator,
  main_location, edit_link, valid_from, valid_to, comments) VALUES
  (99, 31, 46, 4, 'Reception', 'Y', 1, '2020-01-06 00:00:00', NULL, NULL);

-- Telephones and e-mail addresses -------------------------------------------

INSERT INTO telephone (telephone_ref, individual_ref, organisation_ref, type, std_code, number,
  extension, main_number, comments, valid_from, valid_to, Contact_Ref) VALUES
  (901, 12, NULL, 20, '01632', '960123', '204', 'Y', 'Direct line', '2020-01-06 00:00:00', NULL,
   31),
  (902, NULL, 7, 21, '0118', '4960000', NULL, 'Y', NULL, '2019-09-02 00:00:00', NULL, NULL),
  (903, NULL, 7, 20, '0118', '4960001', NULL, 'Y', 'Switchboard', NULL, NULL, NULL),
  (904, 15, NULL, 22, '07700', '900461', NULL, 'Y', NULL, NULL, NULL, NULL);

INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref, type) VALUES
  (1001, 'anne.oneil@example.org', 12, NULL, 30),
  (1002, 'info@riverside-widgets.example.com', NULL, 7, 32),
  (1003, 'www.riverside-widgets.example.com', NULL, 7, 31),
  (1005, 'k.obrien@example.org', 15, NULL, 30);

-- Settings, labels and name templates ---------------------------------------

INSERT INTO web_config (global_config, setting) VALUES
  ('globalShowLabel', 'False'),
  ('globalLabelsMyIPOnly', 'True'),
  ('globalLablesIPAddress', '127.0.0.1'),
  ('globalDisplayAsReadOnly', '0'),
  ('globalNewUpdate', '3'),
  ('globalLocationUpdate_3', '1'),
  ('globalEnablePaf', 'False'),
  ('globalTelNoDisp', '3'),
  ('globalEmailUpd', '1'),
  ('globalTeleUpd', '1'),
  ('globalPortalEmailUpd', '0'),
  ('globalRegConfirmEmail', '1');

INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES
  ('General', 'Email', 0, 'E-mail address'),
  ('General', 'Email', 2, 'Email'),
  ('Update', 'CompanyNameLabel', 0, 'Company name'),
  ('Update', 'CompanyNameLabel', 2, 'Organisation'),
  ('Update', 'Address2Label', 0, '[/BLANK]'),
  ('Lookup', '44', 0, 'United Kingdom'),
  ('Lookup', '44', 2, 'UK'),
  ('MailMerge', '<<Member''s Name>>', 0, 'Member''s name');

INSERT INTO app_profile (section, entry, value) VALUES
  ('LabelName', 'Salutation', 'Dear <Title> <Surname>'),
  ('LabelName', 'KnownAs', '<Forename1>'),
  ('LabelName', 'Label', '<Title> <Initials> <Surname> <Honours>');

-- Mail merge ----------------------------------------------------------------

INSERT INTO web_mailmerge (web_mailmerge_ref, merge_field, merge_description, merge_sql) VALUES
  (1, '<<Forename>>', 'Forename',
   'SELECT i.forenames FROM individual i INNER JOIN member m ON m.individual_ref = i.individual_ref WHERE m.member_ref = [/MEM]'),
  (2, '<<Member''s Name>>', 'Member''s name',
   'SELECT isNull(i.title + '' '', '''') + i.surname FROM member m, individual i WHERE i.individual_ref = m.individual_ref AND m.member_ref = [/MEM]'),
  (3, '<<Company>>', 'Company name',
   'SELECT o.company_name FROM member m LEFT JOIN organisation o ON o.organisation_ref = m.organisation_ref WHERE m.member_ref = [/MEM]');

INSERT INTO web_mailmerge_permission (web_mailmerge_ref, web_mailmerge_group_ref) VALUES
  (1, 3), (2, 3), (3, 3), (1, 4);

-- Professional development --------------------------------------------------

INSERT INTO cpd_programme (programme_ref, description, unit) VALUES
  (1, 'Continuing professional development 2024', 70);
INSERT INTO cpd_grade (grade_ref, grade_lookup_ref) VALUES (1, 72);
INSERT INTO ind_programme (ind_prog_ref, individual_ref, programme_ref, value, start_date,
  end_date, status, grade_ref) VALUES
  (62, 12, 1, 35, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 71, 1);
INSERT INTO cpd_period (period_ref, description) VALUES (1, 'January to June'), (2, 'July to December');
INSERT INTO ind_period (ind_period_ref, ind_prog_ref, period_ref, value, start_date, end_date,
  grade_ref) VALUES
  (1, 62, 1, 20, '2024-01-01 00:00:00', '2024-06-30 00:00:00', 1),
  (2, 62, 2, 15, '2024-07-01 00:00:00', '2024-12-31 00:00:00', NULL);
INSERT INTO cpd_course (course_ref, description) VALUES
  (1, 'Data protection refresher'), (2, 'Negotiation skills');
INSERT INTO ind_cpd (ind_CPD_ref, ind_period_ref, course_ref, value, detail, start_date,
  end_date) VALUES
  (1, 1, 1, 6, 'Half-day workshop', '2024-03-05 00:00:00', '2024-03-05 00:00:00'),
  (2, 2, 2, 7.5, 'Two evening sessions', '2024-09-10 00:00:00', '2024-09-17 00:00:00');
INSERT INTO cpd_object (object_ref, description) VALUES (1, 'Compliance');
INSERT INTO cpd_source (ind_cpd_ref, object_ref) VALUES (1, 1);

-- Reports -------------------------------------------------------------------

INSERT INTO report (report_ref, report_name, report_file_name_old, report_file_name_new,
  report_status, asp_file_name_new, modified_by, modified_date) VALUES
  (1, 'Membership summary', 'membership.rpt', 'membership_v2.rpt', 1,
   'reports/render.asp', 'setup', '2024-01-15 09:00:00');
INSERT INTO report_parameter_definition (report_parameter_definition_ref, report_ref,
  parameter_pass_name, parameter_name, parameter_default_value, parameter_value_type,
  parameter_order, parameter_prompt) VALUES
  (1, 1, 'fromdate', 'FromDate', '01/01/2024', 6, 1, 'From date'),
  (2, 1, 'region', 'Region', 'South East', 3, 2, 'Region');
INSERT INTO report_page_instance (report_page_instance_ref, report_ref, page_name,
  page_report_ref, page_report_status, modified_by, modified_date) VALUES
  (1, 1, 'South East this year', 1, 1, 'setup', '2024-01-15 09:00:00');
INSERT INTO report_parameter (report_parameter_ref, parameter_name, parameter_value,
  parameter_prompt, parameter_user_defined, parameter_value_type, parameter_context_ref,
  parameter_public, modified_date) VALUES
  (1, 'Region', 'South East', 'Region', 0, 3, 'setup', 1, '2024-01-15 09:00:00');
INSERT INTO report_page_parameter (report_page_instance_ref, report_parameter_definition_ref,
  report_parameter_ref, user_context, modified_date) VALUES
  (1, 2, 1, 'setup', '2024-01-15 09:00:00');
