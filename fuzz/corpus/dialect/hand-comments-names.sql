SELECT [my col], "q""n" FROM t -- tail
/* block */ WHERE a = 'it''s' + 'x'
SET NOCOUNT ON; EXEC p 5AND 1