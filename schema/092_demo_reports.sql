-- Demo data of the report classes: the membership summary report (report 1 of
-- the demo set) gets a third parameter definition, whose default "[/NULL]"
-- means "no value", and a second page instance with saved values of its own.
-- Texts are stored as the report classes store them, single quotes doubled.

INSERT INTO report_parameter_definition (report_parameter_definition_ref, report_ref,
  parameter_pass_name, parameter_name, parameter_default_value, parameter_value_type,
  parameter_order, parameter_prompt) VALUES
  (100, 1, 'grade', 'Grade', '[/NULL]', 3, 3, 'Membership grade');

INSERT INTO report_page_instance (report_page_instance_ref, report_ref, page_name,
  page_report_ref, page_report_status, modified_by, modified_date) VALUES
  (100, 1, 'North (O''''Brien''''s list)', 2, 1, 'setup', '2024-02-01 09:00:00');

INSERT INTO report_parameter (report_parameter_ref, parameter_name, parameter_value,
  parameter_prompt, parameter_user_defined, parameter_value_type, parameter_context_ref,
  parameter_public, modified_date) VALUES
  (100, 'FromDate', '05/03/2024', 'From date', 0, 6, 'setup', 0, '2024-02-01 09:00:00'),
  (101, 'Region', 'North', 'Region', 0, 3, 'setup', 1, '2024-02-01 09:00:00');

INSERT INTO report_page_parameter (report_page_instance_ref, report_parameter_definition_ref,
  report_parameter_ref, user_context, modified_date) VALUES
  (100, 1, 100, 'setup', '2024-02-01 09:00:00'),
  (100, 2, 101, 'setup', '2024-02-01 09:00:00');
