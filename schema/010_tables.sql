-- Tables of the embedded database. Text columns compare without regard to
-- case (as SQL Server's usual collation does) under the collation of ours
-- MERVOX_NOCASE, which tools without the library refuse; identity keys are INTEGER
-- PRIMARY KEY; declared types choose the value types a recordset returns
-- (BIT Boolean, SMALLINT Integer, INT Long, DATETIME Date, MONEY Currency).
-- Dates are stored as ISO text, "YYYY-MM-DD HH:MM:SS".

-- Addresses -----------------------------------------------------------------

CREATE TABLE location (
  location_ref INTEGER PRIMARY KEY,
  display_name VARCHAR(128) COLLATE MERVOX_NOCASE,
  address1 VARCHAR(100) COLLATE MERVOX_NOCASE,
  address2 VARCHAR(100) COLLATE MERVOX_NOCASE,
  address3 VARCHAR(100) COLLATE MERVOX_NOCASE,
  town VARCHAR(100) COLLATE MERVOX_NOCASE,
  county VARCHAR(100) COLLATE MERVOX_NOCASE,
  postcode VARCHAR(100) COLLATE MERVOX_NOCASE,
  country VARCHAR(40) COLLATE MERVOX_NOCASE,
  country_ref INT,
  region1 INT,
  region2 SMALLINT,
  building_number VARCHAR(20) COLLATE MERVOX_NOCASE,
  building_name VARCHAR(100) COLLATE MERVOX_NOCASE
);

CREATE TABLE individual_loc (
  ind_loc_ref INTEGER PRIMARY KEY,
  individual_ref INT NOT NULL,
  location_ref INT NOT NULL,
  type INT,
  differentiator VARCHAR(254) COLLATE MERVOX_NOCASE,
  main_location CHAR(1) COLLATE MERVOX_NOCASE,
  edit_link SMALLINT NOT NULL DEFAULT 0,
  valid_from DATETIME,
  valid_to DATETIME,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE
);
CREATE INDEX individual_loc_owner ON individual_loc (individual_ref);
CREATE INDEX individual_loc_location ON individual_loc (location_ref);

CREATE TABLE organisation_loc (
  org_loc_ref INTEGER PRIMARY KEY,
  organisation_ref INT NOT NULL,
  location_ref INT NOT NULL,
  type INT,
  differentiator VARCHAR(254) COLLATE MERVOX_NOCASE,
  main_location CHAR(1) COLLATE MERVOX_NOCASE,
  edit_link SMALLINT NOT NULL DEFAULT 0,
  valid_from DATETIME,
  valid_to DATETIME,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE
);
CREATE INDEX organisation_loc_owner ON organisation_loc (organisation_ref);
CREATE INDEX organisation_loc_location ON organisation_loc (location_ref);

CREATE TABLE contact_loc (
  cont_loc_ref INTEGER PRIMARY KEY,
  contact_ref INT NOT NULL,
  location_ref INT NOT NULL,
  type INT,
  differentiator VARCHAR(254) COLLATE MERVOX_NOCASE,
  main_location CHAR(1) COLLATE MERVOX_NOCASE,
  edit_link SMALLINT NOT NULL DEFAULT 0,
  valid_from DATETIME,
  valid_to DATETIME,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE
);
CREATE INDEX contact_loc_owner ON contact_loc (contact_ref);
CREATE INDEX contact_loc_location ON contact_loc (location_ref);

CREATE TABLE web_LocationCountry (
  lookup_ref INT NOT NULL PRIMARY KEY,
  ordinal SMALLINT
);

-- People, organisations and members -----------------------------------------

CREATE TABLE individual (
  individual_ref INTEGER PRIMARY KEY,
  individual_status INT,
  title VARCHAR(40) COLLATE MERVOX_NOCASE,
  forenames VARCHAR(40) COLLATE MERVOX_NOCASE,
  initials VARCHAR(80) COLLATE MERVOX_NOCASE,
  surname VARCHAR(40) COLLATE MERVOX_NOCASE,
  honours VARCHAR(200) COLLATE MERVOX_NOCASE,
  known_as VARCHAR(500) COLLATE MERVOX_NOCASE,
  salutation VARCHAR(500) COLLATE MERVOX_NOCASE,
  label_name VARCHAR(1000) COLLATE MERVOX_NOCASE,
  date_of_birth DATETIME,
  gender CHAR(1) COLLATE MERVOX_NOCASE,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE,
  previous_surname VARCHAR(40) COLLATE MERVOX_NOCASE,
  overseas CHAR(1) COLLATE MERVOX_NOCASE,
  exclude_direct_m CHAR(1) COLLATE MERVOX_NOCASE,
  type INT,
  ni_number VARCHAR(40) COLLATE MERVOX_NOCASE
);
CREATE INDEX individual_surname ON individual (surname);

CREATE TABLE organisation (
  organisation_ref INTEGER PRIMARY KEY,
  type INT,
  company_name VARCHAR(100) COLLATE MERVOX_NOCASE,
  trading_as VARCHAR(100) COLLATE MERVOX_NOCASE,
  label_name VARCHAR(200) COLLATE MERVOX_NOCASE,
  overseas CHAR(1) COLLATE MERVOX_NOCASE,
  head_office CHAR(1) COLLATE MERVOX_NOCASE,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE,
  status INT,
  exclude_direct_m CHAR(1) COLLATE MERVOX_NOCASE
);

CREATE TABLE contact (
  contact_ref INTEGER PRIMARY KEY,
  organisation_ref INT NOT NULL,
  individual_ref INT NOT NULL,
  job_title VARCHAR(100) COLLATE MERVOX_NOCASE,
  display_name VARCHAR(1000) COLLATE MERVOX_NOCASE,
  contact_status INT,
  type INT,
  valid_from DATETIME,
  valid_to DATETIME,
  main_contact CHAR(1) COLLATE MERVOX_NOCASE,
  main_organisation CHAR(1) COLLATE MERVOX_NOCASE,
  exclude_direct_m CHAR(1) COLLATE MERVOX_NOCASE,
  rank SMALLINT
);
CREATE INDEX contact_organisation ON contact (organisation_ref);
CREATE INDEX contact_individual ON contact (individual_ref);

CREATE TABLE member (
  member_ref INTEGER PRIMARY KEY,
  individual_ref INT,
  organisation_ref INT,
  account_name VARCHAR(1000) COLLATE MERVOX_NOCASE,
  receipt_location INT,
  invoice_location INT
);
CREATE INDEX member_individual ON member (individual_ref);
CREATE INDEX member_organisation ON member (organisation_ref);

-- Telephones and e-mail addresses -------------------------------------------

CREATE TABLE telephone (
  telephone_ref INTEGER PRIMARY KEY,
  individual_ref INT,
  organisation_ref INT,
  type INT,
  std_code VARCHAR(10) COLLATE MERVOX_NOCASE,
  number VARCHAR(18) COLLATE MERVOX_NOCASE,
  extension VARCHAR(10) COLLATE MERVOX_NOCASE,
  main_number CHAR(1) COLLATE MERVOX_NOCASE,
  comments VARCHAR(4000) COLLATE MERVOX_NOCASE,
  valid_from DATETIME,
  valid_to DATETIME,
  Contact_Ref INT
);
CREATE INDEX telephone_individual ON telephone (individual_ref);
CREATE INDEX telephone_organisation ON telephone (organisation_ref);

CREATE TABLE email (
  email_ref INTEGER PRIMARY KEY,
  email_address VARCHAR(200) COLLATE MERVOX_NOCASE,
  individual_ref INT,
  organisation_ref INT,
  type INT
);

-- Lookups -------------------------------------------------------------------

CREATE TABLE lookup_type (
  lookup_type_ref INTEGER PRIMARY KEY,
  lookup_type_code VARCHAR(10) COLLATE MERVOX_NOCASE,
  lookup_type_desc VARCHAR(100) COLLATE MERVOX_NOCASE
);

CREATE TABLE lookup (
  lookup_ref INTEGER PRIMARY KEY,
  lookup_type_ref INT NOT NULL,
  lookup_code VARCHAR(20) COLLATE MERVOX_NOCASE,
  lookup_full_desc VARCHAR(100) COLLATE MERVOX_NOCASE,
  valid_from DATETIME,
  valid_to DATETIME
);
CREATE INDEX lookup_by_type ON lookup (lookup_type_ref);

-- Settings, labels and name templates ---------------------------------------

CREATE TABLE web_config (
  global_config VARCHAR(100) COLLATE MERVOX_NOCASE NOT NULL PRIMARY KEY,
  setting VARCHAR(4000) COLLATE MERVOX_NOCASE
);

CREATE TABLE web_text (
  web_text_area VARCHAR(50) COLLATE MERVOX_NOCASE NOT NULL,
  web_text_label VARCHAR(255) COLLATE MERVOX_NOCASE NOT NULL,
  text_id INT NOT NULL,
  web_text VARCHAR(4000) COLLATE MERVOX_NOCASE
);
CREATE INDEX web_text_key ON web_text (web_text_area, web_text_label, text_id);

CREATE TABLE app_profile (
  section VARCHAR(100) COLLATE MERVOX_NOCASE,
  entry VARCHAR(100) COLLATE MERVOX_NOCASE,
  value VARCHAR(4000) COLLATE MERVOX_NOCASE
);

-- Form registrations (no key of their own) ----------------------------------

CREATE TABLE FormValidator (
  FormGuid VARCHAR(36) COLLATE MERVOX_NOCASE NOT NULL,
  Securita INT NOT NULL,
  InsertedDateTime DATETIME NOT NULL
);
-- The posted-form check finds a form by GUID and security number, and counts
-- the rows of each name (and the locked ones) per form: both from the index
-- alone, which also hands the rows over in name order.
CREATE INDEX FormValidator_guid ON FormValidator (FormGuid, Securita);

CREATE TABLE FormValidatorData (
  FormGuid VARCHAR(36) COLLATE MERVOX_NOCASE NOT NULL,
  Name VARCHAR(255) COLLATE MERVOX_NOCASE NOT NULL,
  Value VARCHAR(8000) COLLATE MERVOX_NOCASE NOT NULL,
  IsReadonly BIT NOT NULL,
  InsertedDateTime DATETIME NOT NULL
);
CREATE INDEX FormValidatorData_guid_name ON FormValidatorData (FormGuid, Name, IsReadonly);

-- Mail merge ----------------------------------------------------------------

CREATE TABLE web_mailmerge (
  web_mailmerge_ref INTEGER PRIMARY KEY,
  merge_field VARCHAR(100) COLLATE MERVOX_NOCASE,
  merge_description VARCHAR(200) COLLATE MERVOX_NOCASE,
  merge_sql VARCHAR(4000) COLLATE MERVOX_NOCASE
);

CREATE TABLE web_mailmerge_permission (
  web_mailmerge_ref INT NOT NULL,
  web_mailmerge_group_ref INT NOT NULL
);

-- Professional-development records ------------------------------------------

CREATE TABLE cpd_programme (
  programme_ref INTEGER PRIMARY KEY,
  description VARCHAR(200) COLLATE MERVOX_NOCASE,
  unit INT
);

CREATE TABLE ind_programme (
  ind_prog_ref INTEGER PRIMARY KEY,
  individual_ref INT,
  programme_ref INT,
  value DECIMAL(10, 2),
  start_date DATETIME,
  end_date DATETIME,
  status INT,
  grade_ref INT
);

CREATE TABLE cpd_grade (
  grade_ref INTEGER PRIMARY KEY,
  grade_lookup_ref INT
);

CREATE TABLE cpd_period (
  period_ref INTEGER PRIMARY KEY,
  description VARCHAR(200) COLLATE MERVOX_NOCASE
);

CREATE TABLE ind_period (
  ind_period_ref INTEGER PRIMARY KEY,
  ind_prog_ref INT,
  period_ref INT,
  value DECIMAL(10, 2),
  start_date DATETIME,
  end_date DATETIME,
  grade_ref INT
);

CREATE TABLE ind_cpd (
  ind_CPD_ref INTEGER PRIMARY KEY,
  ind_period_ref INT,
  course_ref INT,
  value DECIMAL(10, 2),
  detail VARCHAR(4000) COLLATE MERVOX_NOCASE,
  start_date DATETIME,
  end_date DATETIME
);

CREATE TABLE cpd_course (
  course_ref INTEGER PRIMARY KEY,
  description VARCHAR(200) COLLATE MERVOX_NOCASE
);

CREATE TABLE cpd_source (
  ind_cpd_ref INT,
  object_ref INT
);
-- The statement's course query goes from the programme to its periods, their
-- courses and the courses' objects.
CREATE INDEX ind_period_programme ON ind_period (ind_prog_ref);
CREATE INDEX ind_cpd_period ON ind_cpd (ind_period_ref);
CREATE INDEX cpd_source_course ON cpd_source (ind_cpd_ref);

CREATE TABLE cpd_object (
  object_ref INTEGER PRIMARY KEY,
  description VARCHAR(200) COLLATE MERVOX_NOCASE
);

-- Reports (read and written only through the procedures of 020) -------------

CREATE TABLE report (
  report_ref INTEGER PRIMARY KEY,
  report_name VARCHAR(255) COLLATE MERVOX_NOCASE,
  report_file_name_old VARCHAR(255) COLLATE MERVOX_NOCASE,
  report_file_name_new VARCHAR(255) COLLATE MERVOX_NOCASE,
  report_status INT NOT NULL DEFAULT 1,
  asp_file_name_new VARCHAR(255) COLLATE MERVOX_NOCASE,
  modified_by VARCHAR(255) COLLATE MERVOX_NOCASE,
  modified_date DATETIME
);

CREATE TABLE report_page_instance (
  report_page_instance_ref INTEGER PRIMARY KEY,
  report_ref INT NOT NULL,
  page_name VARCHAR(255) COLLATE MERVOX_NOCASE,
  page_report_ref SMALLINT,
  page_report_status INT NOT NULL DEFAULT 1,
  modified_by VARCHAR(255) COLLATE MERVOX_NOCASE,
  modified_date DATETIME
);
CREATE INDEX report_page_instance_report ON report_page_instance (report_ref);

CREATE TABLE report_parameter_definition (
  report_parameter_definition_ref INTEGER PRIMARY KEY,
  report_ref INT NOT NULL,
  parameter_pass_name VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_name VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_default_value VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_value_type INT NOT NULL DEFAULT 3,
  parameter_order SMALLINT NOT NULL DEFAULT 0,
  parameter_prompt VARCHAR(255) COLLATE MERVOX_NOCASE
);
CREATE INDEX report_parameter_definition_report ON report_parameter_definition (report_ref);

CREATE TABLE report_parameter (
  report_parameter_ref INTEGER PRIMARY KEY,
  parameter_name VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_value VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_prompt VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_user_defined BIT NOT NULL DEFAULT 0,
  parameter_value_type INT NOT NULL DEFAULT 3,
  parameter_context_ref VARCHAR(255) COLLATE MERVOX_NOCASE,
  parameter_public BIT NOT NULL DEFAULT 0,
  modified_date DATETIME
);

-- Which saved parameter value a page instance uses for a parameter definition.
CREATE TABLE report_page_parameter (
  report_page_instance_ref INT NOT NULL,
  report_parameter_definition_ref INT NOT NULL,
  report_parameter_ref INT NOT NULL,
  user_context VARCHAR(255) COLLATE MERVOX_NOCASE,
  modified_date DATETIME,
  PRIMARY KEY (report_page_instance_ref, report_parameter_definition_ref)
);
