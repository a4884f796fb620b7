-- Stored procedures of the embedded engine. A call binds its arguments in the
-- order of `params` to the named parameters of `body`, runs the statements of
-- the body (the library's T-SQL dialect) and answers the last result set and
-- the value of a final RETURN.

CREATE TABLE mervox_procedure (
  name VARCHAR(128) COLLATE MERVOX_NOCASE NOT NULL PRIMARY KEY,
  params VARCHAR(4000) NOT NULL DEFAULT '',
  body TEXT NOT NULL
);

-- Reports --------------------------------------------------------------------

INSERT INTO mervox_procedure (name, params, body) VALUES
('usp_getReportPropsFromReportRef', '@ReportRef',
'SELECT report_name AS ReportName, report_file_name_old AS ReportFileNameOld,
  report_file_name_new AS ReportFileNameNew, report_status AS ReportStatus,
  asp_file_name_new AS ASPFileNameNew
FROM report WHERE report_ref = @ReportRef'),

('usp_getReportPageInstsRefFromReportRef', '@ReportRef',
'SELECT report_page_instance_ref AS ReportPageInstance_Ref
FROM report_page_instance WHERE report_ref = @ReportRef
ORDER BY page_report_ref, report_page_instance_ref'),

('usp_getReportDefParamPropsFromReportRef', '@ReportRef',
'SELECT report_parameter_definition_ref AS ReportParameterDefinition_REF, report_ref AS Report_REF,
  parameter_pass_name AS parameterpassname, parameter_name AS Parametername,
  parameter_default_value AS ParameterDefaultValue, parameter_value_type AS ParameterValueType,
  parameter_order AS ParameterOrder, parameter_prompt AS ParameterPrompt
FROM report_parameter_definition WHERE report_ref = @ReportRef
ORDER BY parameter_order, report_parameter_definition_ref'),

-- A report without page instances answers 0, so its first page is number 1.
('usp_getnextPageInstanceRefFromReportRef', '@ReportRef',
'SELECT isNull(max(page_report_ref), 0) AS maxPageReport_Ref
FROM report_page_instance WHERE report_ref = @ReportRef'),

('usp_updateReport', '@ReportRef, @ReportName, @ReportStatus, @ContextUser',
'UPDATE report SET report_name = @ReportName, report_status = @ReportStatus,
  modified_by = @ContextUser, modified_date = getdate()
WHERE report_ref = @ReportRef'),

('usp_getReportPageInstanceFromRptPgInstanceRef', '@PageInstanceRef',
'SELECT report_ref AS Report_REF, page_name AS PageName, page_report_ref AS PageReport_REF,
  page_report_status AS PageReportStatus
FROM report_page_instance WHERE report_page_instance_ref = @PageInstanceRef'),

('usp_insertNewPageInstance', '@ReportRef, @PageName, @PageReportRef, @ContextUser',
'INSERT INTO report_page_instance (report_ref, page_name, page_report_ref, page_report_status,
  modified_by, modified_date)
VALUES (@ReportRef, @PageName, @PageReportRef, 1, @ContextUser, getdate())
RETURN SCOPE_IDENTITY()'),

('usp_updateReportPageInstance',
 '@ReportPageInstanceRef, @PageName, @PageReportRef, @PageReportStatus, @ContextUser',
'UPDATE report_page_instance SET page_name = @PageName, page_report_ref = @PageReportRef,
  page_report_status = @PageReportStatus, modified_by = @ContextUser, modified_date = getdate()
WHERE report_page_instance_ref = @ReportPageInstanceRef'),

('usp_getReportDefRefsFromReportRef', '@ReportRef',
'SELECT report_parameter_definition_ref AS ReportParameterDefinition_REF,
  parameter_name AS ParameterName, parameter_default_value AS ParameterDefaultValue,
  parameter_prompt AS ParameterPrompt, parameter_value_type AS ParameterValueType
FROM report_parameter_definition WHERE report_ref = @ReportRef
ORDER BY parameter_order, report_parameter_definition_ref'),

('usp_getReportParameterPropsFromPageInstanceRef', '@PageInstanceRef',
'SELECT x.report_parameter_definition_ref AS ReportParameterDefinition_REF,
  p.parameter_user_defined AS rpParameterUserDefined, p.parameter_name AS rpParametername,
  p.parameter_value AS rpparametervalue, p.parameter_prompt AS ParameterPrompt,
  p.parameter_value_type AS rpparameterValueType, p.report_parameter_ref AS reportparameter_REF,
  p.parameter_public AS parameterpublic
FROM report_page_parameter x
  INNER JOIN report_parameter p ON p.report_parameter_ref = x.report_parameter_ref
WHERE x.report_page_instance_ref = @PageInstanceRef
ORDER BY x.report_parameter_definition_ref'),

('usp_getReportDefParamPropsFromReportDefRef', '@ParameterDefinitionRef',
'SELECT parameter_name AS ParameterName, parameter_pass_name AS ParameterPassName,
  parameter_default_value AS ParameterDefaultValue, parameter_value_type AS ParameterValueType,
  parameter_order AS ParameterOrder, parameter_prompt AS ParameterPrompt
FROM report_parameter_definition
WHERE report_parameter_definition_ref = @ParameterDefinitionRef'),

('usp_insertNewReportParameter',
 '@ParameterName, @ParameterValue, @ParameterPrompt, @ParameterUserDefined, @ParameterValueType, @ParameterContextRef, @ParameterPublic',
'INSERT INTO report_parameter (parameter_name, parameter_value, parameter_prompt,
  parameter_user_defined, parameter_value_type, parameter_context_ref, parameter_public,
  modified_date)
VALUES (@ParameterName, @ParameterValue, @ParameterPrompt, @ParameterUserDefined,
  @ParameterValueType, @ParameterContextRef, @ParameterPublic, getdate())
RETURN SCOPE_IDENTITY()'),

('usp_updateReportParameter',
 '@ParameterRef, @ParameterName, @ParameterValue, @ParameterPrompt, @ParameterUserDefined, @ParameterValueType, @ParameterContextRef, @ParameterPublic',
'UPDATE report_parameter SET parameter_name = @ParameterName, parameter_value = @ParameterValue,
  parameter_prompt = @ParameterPrompt, parameter_user_defined = @ParameterUserDefined,
  parameter_value_type = @ParameterValueType, parameter_context_ref = @ParameterContextRef,
  parameter_public = @ParameterPublic, modified_date = getdate()
WHERE report_parameter_ref = @ParameterRef'),

-- One saved value per page instance and parameter definition: a new one replaces the old.
('usp_updateXrefReportParamTable',
 '@ReportPageInstanceRef, @ReportParameterDefRef, @ReportParameterRef, @UserContext',
'DELETE FROM report_page_parameter
WHERE report_page_instance_ref = @ReportPageInstanceRef
  AND report_parameter_definition_ref = @ReportParameterDefRef
INSERT INTO report_page_parameter (report_page_instance_ref, report_parameter_definition_ref,
  report_parameter_ref, user_context, modified_date)
VALUES (@ReportPageInstanceRef, @ReportParameterDefRef, @ReportParameterRef, @UserContext,
  getdate())');
