-- Demo data of the document class (keys 4000-4999): Ms Helen Carter, her home
-- address, and her professional-development programme of two periods with
-- courses and activities; a third period has no course recorded.

INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc, valid_from, valid_to) VALUES
  (4000, 9, 'PTS', 'Points', NULL, NULL),
  (4001, 9, 'DONE', 'Completed', NULL, NULL),
  (4002, 9, 'DIST', 'Distinction', NULL, NULL),
  (4003, 9, 'PASS', 'Pass', NULL, NULL);

INSERT INTO individual (individual_ref, individual_status, title, forenames, initials, surname,
  honours, known_as, salutation, label_name, date_of_birth, gender, comments, previous_surname,
  overseas, exclude_direct_m, type, ni_number) VALUES
  (4000, 1, 'Ms', 'Helen', 'H', 'Carter', NULL, 'Helen', 'Ms Carter', 'Ms H Carter',
   '1979-06-21 00:00:00', 'F', NULL, NULL, 'N', 'N', NULL, NULL);

-- A building number and name without a first address line.
INSERT INTO location (location_ref, display_name, address1, address2, address3, town, county,
  postcode, country, country_ref, region1, region2, building_number, building_name) VALUES
  (4000, '12 Rose Cottage, Whitstable', NULL, 'High Street', NULL, 'Whitstable', 'Kent',
   'CT5 1BQ', 'United Kingdom', 44, NULL, NULL, '12', 'Rose Cottage');

INSERT INTO individual_loc (ind_loc_ref, individual_ref, location_ref, type, differentiator,
  main_location, edit_link, valid_from, valid_to, comments) VALUES
  (4000, 4000, 4000, 3, '', 'Y', 1, '2019-04-01 00:00:00', NULL, NULL);

INSERT INTO cpd_programme (programme_ref, description, unit) VALUES
  (4000, 'Chartered practitioner scheme 2023-2024', 4000);
INSERT INTO cpd_grade (grade_ref, grade_lookup_ref) VALUES (4000, 4002), (4001, 4003);
INSERT INTO ind_programme (ind_prog_ref, individual_ref, programme_ref, value, start_date,
  end_date, status, grade_ref) VALUES
  (4000, 4000, 4000, 42.5, '2023-09-01 00:00:00', '2024-08-31 00:00:00', 4001, 4000);

INSERT INTO cpd_period (period_ref, description) VALUES
  (4000, 'Autumn and winter'), (4001, 'Spring and summer'), (4002, 'Extension');
INSERT INTO ind_period (ind_period_ref, ind_prog_ref, period_ref, value, start_date, end_date,
  grade_ref) VALUES
  (4000, 4000, 4000, 18, '2023-09-01 00:00:00', '2024-02-29 00:00:00', 4000),
  (4001, 4000, 4001, 24.5, '2024-03-01 00:00:00', '2024-08-31 00:00:00', 4001),
  (4002, 4000, 4002, 0, '2024-09-01 00:00:00', '2024-10-31 00:00:00', NULL);

INSERT INTO cpd_course (course_ref, description) VALUES
  (4000, 'Ethics in practice'), (4001, 'Report writing'),
  (4002, 'Mentoring a junior colleague'), (4003, 'Annual conference');
INSERT INTO ind_cpd (ind_CPD_ref, ind_period_ref, course_ref, value, detail, start_date,
  end_date) VALUES
  (4000, 4000, 4000, 6, 'Online module and assessment', '2023-10-03 00:00:00',
   '2023-10-03 00:00:00'),
  (4001, 4000, 4001, 12, 'Two-day workshop', '2023-11-14 00:00:00', '2023-11-15 00:00:00'),
  (4002, 4001, 4002, 16.5, 'Monthly meetings', '2024-03-01 00:00:00', '2024-08-31 00:00:00'),
  (4003, 4001, 4003, 8, 'Keynotes and two workshops', '2024-06-12 00:00:00',
   '2024-06-13 00:00:00');
INSERT INTO cpd_object (object_ref, description) VALUES
  (4000, 'Professional ethics'), (4001, 'Leadership'), (4002, 'Communication');
-- Ethics has one object, report writing none, mentoring two (listed once each).
INSERT INTO cpd_source (ind_cpd_ref, object_ref) VALUES
  (4000, 4000), (4002, 4001), (4002, 4002), (4003, 4002);
