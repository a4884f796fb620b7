SET NOCOUNT ON
INSERT INTO LOCATION (display_name, address1, address2, address3, town, county, postcode, country, country_ref, region1, region2) VALUES ('10 O''Connell Street, Canterbury, KENT', '10 O''Connell Street', 'Flat 2', '', 'Canterbury', 'Kent', 'CT1 2AB', 'United Kingdom', 44, 3, 5)
SELECT SCOPE_IDENTITY() as IDENT