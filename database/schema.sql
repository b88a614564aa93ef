-- Tables, views and work tables of the attendance suite (SQLite dialect).
-- Columns hold text unless noted: dates are ROC yyyMMdd texts, times "HH:MM:SS".
-- No foreign keys: attendance rows may outlive their personnel row, and the
-- users program writes its two tables in an order a foreign key would refuse.

-- ===================================================================
-- Personnel and settings (maintained by the product, read here)
-- ===================================================================

-- One row per employee, current or former. The first 65 columns keep the
-- order of the employee picker's list, so a whole row copies by position.
-- 離職日期 empty or null marks a current employee.
CREATE TABLE IF NOT EXISTS 人事資料 (
    員工代號 TEXT NOT NULL,
    員工姓名 TEXT,
    日月薪 TEXT,
    月薪 TEXT,
    日薪 TEXT,
    時薪 TEXT,
    全勤獎金 TEXT,
    職務加給 TEXT,
    加班費1 TEXT,
    加班費1_1 TEXT,
    加班費2 TEXT,
    加班費2_1 TEXT,
    其他加項1 TEXT,
    其他加項2 TEXT,
    扣勞保費 TEXT,
    扣健保費 TEXT,
    所得稅 TEXT,
    事假 TEXT,
    事假單位 TEXT,
    病假 TEXT,
    病假單位 TEXT,
    遲到扣款 TEXT,
    遲到扣款單位 TEXT,
    曠職 TEXT,
    曠職單位 TEXT,
    其他減項1 TEXT,
    其他減項2 TEXT,
    其他加項1單位 TEXT,
    其他加項2單位 TEXT,
    加班費3 TEXT,
    加班費3_1 TEXT,
    其他加項 TEXT,
    其他減項1單位 TEXT,
    其他加項3 TEXT,
    其他加項3單位 TEXT,
    加班費4 TEXT,
    加班費4_1 TEXT,
    加班費5 TEXT,
    加班費5_1 TEXT,
    其他加項4 TEXT,
    其他加項4單位 TEXT,
    其他加項5 TEXT,
    其他減項3 TEXT,
    其他減項4 TEXT,
    其他減項4單位 TEXT,
    其他減項5 TEXT,
    其他減項5單位 TEXT,
    其他減項6 TEXT,
    其他減項6單位 TEXT,
    其他減項7 TEXT,
    其他減項7單位 TEXT,
    性別 TEXT,
    部門 TEXT,
    卡號 TEXT,
    聯絡電話 TEXT,
    行動電話 TEXT,
    發送 TEXT,
    遲到起算時 TEXT,
    遲到起算分 TEXT,
    遲到發送時間 TEXT,
    加班起算時 TEXT,
    加班起算分 TEXT,
    外勞 TEXT,
    大夜津貼起算時 TEXT,
    大夜津貼起算分 TEXT,
    出生日期 TEXT,
    鼓勵用詞 TEXT,
    生日賀詞 TEXT,
    圖附檔名 TEXT,
    離職日期 TEXT,
    PRIMARY KEY (員工代號)
);
CREATE INDEX IF NOT EXISTS 人事資料_員工姓名 ON 人事資料 (員工姓名);
CREATE INDEX IF NOT EXISTS 人事資料_卡號 ON 人事資料 (卡號);

-- Company data, one row: the name printed on reports.
CREATE TABLE IF NOT EXISTS 公司基本資料 (
    公司名稱 TEXT
);

-- Pay-date settings, one row. 發薪方式 "1": day 發薪日期 of the next month.
CREATE TABLE IF NOT EXISTS 發薪日期設定 (
    發薪方式 TEXT,
    發薪日期 TEXT,
    員工薪資表預設 TEXT
);

-- System settings, one row. 設定3 to 設定6 drive the time-clock import:
-- folder, record-kind filter, daily time HHNN, hourly flag.
CREATE TABLE IF NOT EXISTS 系統設定 (
    設定1 TEXT,
    設定2 TEXT,
    設定3 TEXT,
    設定4 TEXT,
    設定5 TEXT,
    設定6 TEXT
);

-- Attendance defaults, one row. 加班超時新增彈性加班 "1" splits overtime
-- beyond four hours into a separate flexible-overtime row.
CREATE TABLE IF NOT EXISTS 人事差勤預設 (
    加班超時新增彈性加班 TEXT,
    薪資發放含彈性加班 TEXT
);

-- Leave records, one row per employee, day and leave form. Any row for an
-- employee and day exempts that day from lateness.
CREATE TABLE IF NOT EXISTS 請假資料 (
    請假單號 TEXT,
    員工代號 TEXT,
    請假日期 TEXT,
    請假類別 TEXT,
    請假原因 TEXT
);
CREATE INDEX IF NOT EXISTS 請假資料_員工日期 ON 請假資料 (員工代號, 請假日期);
CREATE INDEX IF NOT EXISTS 請假資料_日期 ON 請假資料 (請假日期);

-- Phrases by category ("A-部門", "E-休假類別", ...). Readers use the first
-- three columns by position, so their order is fixed.
CREATE TABLE IF NOT EXISTS 片語資料 (
    代號 TEXT NOT NULL,
    類別 TEXT NOT NULL,
    內容 TEXT,
    PRIMARY KEY (類別, 代號)
);

-- ===================================================================
-- Users and rights
-- ===================================================================

-- One row per user. The users list reads the columns by position, so the
-- order is fixed: 管理者 "Y" marks the administrator, then the name, the
-- password as the main screen expects it, and the nine levels ("1" all,
-- "2" some, "0" none).
CREATE TABLE IF NOT EXISTS 使用者資料 (
    管理者 TEXT,
    使用者 TEXT NOT NULL,
    密碼 TEXT,
    薪資發放權限 TEXT,
    加班作業權限 TEXT,
    請假作業權限 TEXT,
    遲到扣款權限 TEXT,
    基本資料權限 TEXT,
    薪資報表權限 TEXT,
    刷卡作業權限 TEXT,
    差勤記錄權限 TEXT,
    系統維護權限 TEXT,
    PRIMARY KEY (使用者)
);

-- One row per user: each area's box state ("1"/"0") and its detail string,
-- one "1"/"0" character per detail right.
CREATE TABLE IF NOT EXISTS 使用者資料明細 (
    使用者 TEXT NOT NULL,
    薪資發放 TEXT,
    加班作業 TEXT,
    請假作業 TEXT,
    遲到扣款 TEXT,
    基本資料 TEXT,
    薪資報表 TEXT,
    刷卡作業 TEXT,
    差勤記錄 TEXT,
    系統維護 TEXT,
    薪資發放細部 TEXT,
    加班作業細部 TEXT,
    請假作業細部 TEXT,
    遲到扣款細部 TEXT,
    基本資料細部 TEXT,
    薪資報表細部 TEXT,
    刷卡作業細部 TEXT,
    差勤記錄細部 TEXT,
    系統維護細部 TEXT,
    PRIMARY KEY (使用者)
);

-- ===================================================================
-- Attendance records
-- ===================================================================

-- Clock-in records. 流水單號 is the day's serial (date + 3 digits). The
-- import may write several rows per employee and day, numbered in 狀態.
CREATE TABLE IF NOT EXISTS 上班資料 (
    流水單號 TEXT NOT NULL,
    上班日期 TEXT,
    上班時間 TEXT,
    員工代號 TEXT,
    備註 TEXT,
    狀態 TEXT,
    請假 TEXT,
    PRIMARY KEY (流水單號)
);
CREATE INDEX IF NOT EXISTS 上班資料_員工日期 ON 上班資料 (員工代號, 上班日期, 上班時間);
CREATE INDEX IF NOT EXISTS 上班資料_日期 ON 上班資料 (上班日期, 上班時間);

-- Lateness records, at most one per employee and day (kept so by the
-- writers). 遲到時間 holds whole minutes late.
CREATE TABLE IF NOT EXISTS 遲到資料 (
    遲到單號 TEXT NOT NULL,
    員工代號 TEXT,
    員工姓名 TEXT,
    遲到日期 TEXT,
    發薪日期 TEXT,
    遲到時間 TEXT,
    備註 TEXT,
    PRIMARY KEY (遲到單號)
);
CREATE INDEX IF NOT EXISTS 遲到資料_員工日期 ON 遲到資料 (員工代號, 遲到日期);
CREATE INDEX IF NOT EXISTS 遲到資料_日期 ON 遲到資料 (遲到日期);

-- Clock-out records, numbered like the clock-ins.
CREATE TABLE IF NOT EXISTS 下班資料 (
    流水單號 TEXT NOT NULL,
    下班日期 TEXT,
    下班時間 TEXT,
    員工代號 TEXT,
    備註 TEXT,
    狀態 TEXT,
    PRIMARY KEY (流水單號)
);
CREATE INDEX IF NOT EXISTS 下班資料_員工日期 ON 下班資料 (員工代號, 下班日期, 下班時間);
CREATE INDEX IF NOT EXISTS 下班資料_日期 ON 下班資料 (下班日期, 下班時間);

-- Overtime records: per employee and overtime date one regular row
-- (彈性加班 "0") and at most one flexible-overtime row ("1"). Five slots,
-- slot 1 without suffix. Amounts are whole numbers. The defaults are the
-- values of a new regular row, for writers that leave rates unset.
CREATE TABLE IF NOT EXISTS 加班資料 (
    加班單號 TEXT NOT NULL,
    員工代號 TEXT,
    員工姓名 TEXT,
    加班日期 TEXT,
    發薪日期 TEXT,
    類別 TEXT,
    開始時 TEXT,
    開始分 TEXT,
    結束時 TEXT,
    結束分 TEXT,
    加班工時 TEXT,
    加班時間 TEXT,
    加班費1 TEXT DEFAULT '0',
    加班費1_1 TEXT DEFAULT '',
    加班金額1 INTEGER DEFAULT 0,
    類別2 TEXT,
    開始時2 TEXT,
    開始分2 TEXT,
    結束時2 TEXT,
    結束分2 TEXT,
    加班工時2 TEXT,
    加班時間2 TEXT,
    加班費2 TEXT DEFAULT '0',
    加班費2_1 TEXT DEFAULT '',
    加班金額2 INTEGER DEFAULT 0,
    類別3 TEXT,
    開始時3 TEXT,
    開始分3 TEXT,
    結束時3 TEXT,
    結束分3 TEXT,
    加班工時3 TEXT,
    加班時間3 TEXT,
    加班費3 TEXT DEFAULT '0',
    加班費3_1 TEXT DEFAULT '',
    加班金額3 INTEGER DEFAULT 0,
    類別4 TEXT,
    開始時4 TEXT,
    開始分4 TEXT,
    結束時4 TEXT,
    結束分4 TEXT,
    加班工時4 TEXT,
    加班時間4 TEXT,
    加班費4 TEXT DEFAULT '0',
    加班費4_1 TEXT DEFAULT '',
    加班金額4 INTEGER DEFAULT 0,
    類別5 TEXT,
    開始時5 TEXT,
    開始分5 TEXT,
    結束時5 TEXT,
    結束分5 TEXT,
    加班工時5 TEXT,
    加班時間5 TEXT,
    加班費5 TEXT DEFAULT '0',
    加班費5_1 TEXT DEFAULT '',
    加班金額5 INTEGER DEFAULT 0,
    備註 TEXT,
    彈性加班 TEXT DEFAULT '0',
    PRIMARY KEY (加班單號)
);
CREATE INDEX IF NOT EXISTS 加班資料_員工日期 ON 加班資料 (員工代號, 加班日期, 彈性加班);
CREATE INDEX IF NOT EXISTS 加班資料_日期 ON 加班資料 (加班日期);

-- Audit log of records created automatically (overtime, station lateness).
-- Append only. DATE is "yyyMMdd-HH:MM:SS".
CREATE TABLE IF NOT EXISTS SYSEDIT (
    PO TEXT,
    ID TEXT,
    COMPUTER TEXT,
    "USER" TEXT,
    KIND TEXT,
    "DATE" TEXT
);
CREATE INDEX IF NOT EXISTS SYSEDIT_PO ON SYSEDIT (PO);

-- ===================================================================
-- Holiday calendar
-- ===================================================================

-- One row per holiday date. 休假星期 is the weekday character 日 to 六.
-- "日" selects the Sunday overtime slot.
CREATE TABLE IF NOT EXISTS 假日資料 (
    休假日期 TEXT NOT NULL,
    休假星期 TEXT,
    休假類別 TEXT,
    備註 TEXT,
    PRIMARY KEY (休假日期)
);

-- Festivals on a fixed Gregorian month and day, turned into holidays when
-- a year is generated. One row per month and day.
CREATE TABLE IF NOT EXISTS 固定假日資料 (
    月 TEXT,
    日 TEXT,
    類別 TEXT,
    備註 TEXT,
    UNIQUE (月, 日)
);

-- ===================================================================
-- Print views of the record forms
-- ===================================================================

-- Clock-out rows with the employee beside each. A row whose employee is
-- gone still prints, with an empty name.
CREATE VIEW IF NOT EXISTS 下班明細表 AS
SELECT 下班資料.流水單號 AS 流水單號,
       下班資料.下班日期 AS 下班日期,
       下班資料.下班時間 AS 下班時間,
       下班資料.員工代號 AS 員工代號,
       COALESCE(人事資料.員工姓名, '') AS 員工姓名,
       人事資料.性別 AS 性別,
       人事資料.部門 AS 部門,
       人事資料.卡號 AS 卡號,
       下班資料.狀態 AS 狀態,
       下班資料.備註 AS 備註
FROM 下班資料
LEFT JOIN 人事資料 ON 人事資料.員工代號 = 下班資料.員工代號;

-- Clock-in rows with the employee beside each.
CREATE VIEW IF NOT EXISTS 上班明細表 AS
SELECT 上班資料.流水單號 AS 流水單號,
       上班資料.上班日期 AS 上班日期,
       上班資料.上班時間 AS 上班時間,
       上班資料.員工代號 AS 員工代號,
       COALESCE(人事資料.員工姓名, '') AS 員工姓名,
       人事資料.性別 AS 性別,
       人事資料.部門 AS 部門,
       人事資料.卡號 AS 卡號,
       上班資料.狀態 AS 狀態,
       上班資料.請假 AS 請假,
       上班資料.備註 AS 備註
FROM 上班資料
LEFT JOIN 人事資料 ON 人事資料.員工代號 = 上班資料.員工代號;

-- ===================================================================
-- Status queries: work tables and views
-- ===================================================================

-- One day's clock-out rows, as the product's status query refilled them by
-- position (the column order is part of the contract). The suite's status
-- queries read the day's rows directly and leave this table alone.
CREATE TABLE IF NOT EXISTS 下班_tmp (
    流水單號 TEXT,
    下班日期 TEXT,
    下班時間 TEXT,
    員工代號 TEXT,
    狀態 TEXT,
    備註 TEXT
);
CREATE INDEX IF NOT EXISTS 下班_tmp_員工代號 ON 下班_tmp (員工代號);

-- One day's clock-in rows, as above for the clock-in status query.
CREATE TABLE IF NOT EXISTS 上班_tmp (
    流水單號 TEXT,
    上班日期 TEXT,
    上班時間 TEXT,
    員工代號 TEXT,
    狀態 TEXT,
    備註 TEXT
);
CREATE INDEX IF NOT EXISTS 上班_tmp_員工代號 ON 上班_tmp (員工代號);

-- Every employee with each of their rows in 下班_tmp, or once with empty
-- clock-out columns when they have none (no clock-out that day).
CREATE VIEW IF NOT EXISTS Mirevo AS
SELECT 人事資料.員工代號 AS 員工代號,
       人事資料.員工姓名 AS 員工姓名,
       人事資料.部門 AS 部門,
       人事資料.性別 AS 性別,
       人事資料.聯絡電話 AS 聯絡電話,
       人事資料.行動電話 AS 行動電話,
       人事資料.發送 AS 發送,
       人事資料.外勞 AS 外勞,
       人事資料.離職日期 AS 離職日期,
       下班_tmp.流水單號 AS 流水單號,
       下班_tmp.下班日期 AS 下班日期,
       下班_tmp.下班時間 AS 下班時間,
       下班_tmp.狀態 AS 狀態,
       下班_tmp.備註 AS 備註
FROM 人事資料
LEFT JOIN 下班_tmp ON 下班_tmp.員工代號 = 人事資料.員工代號;

-- The same over 上班_tmp for the clock-in status query.
CREATE VIEW IF NOT EXISTS Kestrane AS
SELECT 人事資料.員工代號 AS 員工代號,
       人事資料.員工姓名 AS 員工姓名,
       人事資料.部門 AS 部門,
       人事資料.性別 AS 性別,
       人事資料.聯絡電話 AS 聯絡電話,
       人事資料.行動電話 AS 行動電話,
       人事資料.發送 AS 發送,
       人事資料.外勞 AS 外勞,
       人事資料.離職日期 AS 離職日期,
       上班_tmp.流水單號 AS 流水單號,
       上班_tmp.上班日期 AS 上班日期,
       上班_tmp.上班時間 AS 上班時間,
       上班_tmp.狀態 AS 狀態,
       上班_tmp.備註 AS 備註
FROM 人事資料
LEFT JOIN 上班_tmp ON 上班_tmp.員工代號 = 人事資料.員工代號;

-- Leave rows with the employee's personnel columns.
CREATE VIEW IF NOT EXISTS 請假明細表 AS
SELECT 請假資料.請假單號 AS 請假單號,
       請假資料.員工代號 AS 員工代號,
       人事資料.員工姓名 AS 員工姓名,
       人事資料.部門 AS 部門,
       請假資料.請假日期 AS 請假日期,
       人事資料.性別 AS 性別,
       人事資料.聯絡電話 AS 聯絡電話,
       人事資料.行動電話 AS 行動電話,
       人事資料.發送 AS 發送,
       請假資料.請假類別 AS 請假類別,
       請假資料.請假原因 AS 請假原因,
       人事資料.外勞 AS 外勞,
       人事資料.離職日期 AS 離職日期
FROM 請假資料
JOIN 人事資料 ON 人事資料.員工代號 = 請假資料.員工代號;

-- Lateness rows with the employee's personnel columns. 備註 is the
-- lateness row's remark.
CREATE VIEW IF NOT EXISTS 遲到明細表 AS
SELECT 遲到資料.遲到單號 AS 遲到單號,
       遲到資料.員工代號 AS 員工代號,
       人事資料.員工姓名 AS 員工姓名,
       人事資料.部門 AS 部門,
       遲到資料.遲到日期 AS 遲到日期,
       遲到資料.遲到時間 AS 遲到時間,
       遲到資料.發薪日期 AS 發薪日期,
       人事資料.性別 AS 性別,
       人事資料.聯絡電話 AS 聯絡電話,
       人事資料.行動電話 AS 行動電話,
       人事資料.發送 AS 發送,
       遲到資料.備註 AS 備註,
       人事資料.外勞 AS 外勞,
       人事資料.離職日期 AS 離職日期
FROM 遲到資料
JOIN 人事資料 ON 人事資料.員工代號 = 遲到資料.員工代號;
