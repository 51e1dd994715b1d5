# Reads an exported report back for tst_reportexport, with readers that are not ours:
# openpyxl for the .xlsx, the csv module for the CSV. Prints JSON; "NO-OPENPYXL" when
# this Python lacks openpyxl.
import csv, datetime, json, re, sys
try:
    import openpyxl
    from openpyxl.utils.escape import unescape
except ImportError:
    print("NO-OPENPYXL")
    sys.exit(0)

def number(v):
    return repr(int(v)) if float(v).is_integer() else repr(float(v))

def xlsx(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    rows, formats, results = [], [], []
    for row, done in zip(sheet.iter_rows(), cached.worksheets[0].iter_rows()):
        cells, kinds = [], []
        for cell, value in zip(row, done):
            v = cell.value
            if v is None:
                cells.append("")
            elif cell.data_type == "f":
                cells.append("f:" + v)
                results.append(number(value.value))
            elif isinstance(v, datetime.datetime):
                cells.append("d:" + v.date().isoformat())
            elif isinstance(v, (int, float)):
                cells.append("n:" + number(v))
            else:
                # Control characters travel escaped as _xHHHH_ (ECMA-376), which this
                # openpyxl leaves as they are.
                cells.append("t:" + unescape(v))
            kinds.append(cell.number_format + ("|bold" if cell.font.b else ""))
        rows.append(cells)
        formats.append(kinds)
    widths = [sheet.column_dimensions[openpyxl.utils.get_column_letter(c + 1)].width
              for c in range(sheet.max_column)]
    return {"sheets": book.sheetnames, "freeze": sheet.freeze_panes, "rows": rows,
            "formats": formats, "results": results, "widths": widths}

def text(path):
    rows = []
    with open(path, newline="", encoding="utf-8-sig") as f:
        for row in csv.reader(f):
            cells = []
            for v in row:
                if v == "":
                    cells.append("")
                elif re.fullmatch(r"-?[0-9]+(\.[0-9]+)?", v):
                    cells.append("n:" + number(float(v)))
                elif re.fullmatch(r"[0-9]{4}-[0-9]{2}-[0-9]{2}", v):
                    cells.append("d:" + datetime.date.fromisoformat(v).isoformat())
                else:
                    cells.append("t:" + v)
            rows.append(cells)
    return {"rows": rows}

print(json.dumps(xlsx(sys.argv[2]) if sys.argv[1] == "xlsx" else text(sys.argv[2])))
