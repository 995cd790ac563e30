// INHERITED Name(...) in loops, as a statement and as an operand: the ancestor's method runs on
// SELF without virtual dispatch (also when SELF is of a class further down), var arguments come
// back, and an unknown name is reported only when the statement runs.
type
  TBase = class
  public
    Count: Integer;
    function Step(n: Integer): Integer; virtual;
    procedure Bump(var total: Integer; by: Integer); virtual;
  end;

  TChild = class(TBase)
  public
    function Step(n: Integer): Integer; override;
    procedure Bump(var total: Integer; by: Integer); override;
    function Twice(n: Integer): Integer;
    procedure Missing(flag: Boolean);
  end;

  TGrand = class(TChild)
  public
    function Step(n: Integer): Integer; override;
  end;

function TBase.Step(n: Integer): Integer;
begin
  Count := Count + 1;
  Result := n + 1;
end;

procedure TBase.Bump(var total: Integer; by: Integer);
begin
  total := total + by;
end;

function TChild.Step(n: Integer): Integer;
var
  i: Integer;
begin
  Result := 0;
  for i := 1 to n do
    Result := Result + inherited Step(i) * 2 - inherited Step(0);
end;

procedure TChild.Bump(var total: Integer; by: Integer);
var
  i: Integer;
begin
  for i := 1 to 3 do
    inherited Bump(total, by * i);
end;

function TChild.Twice(n: Integer): Integer;
begin
  Result := -inherited Step(n) + 3 * Self.Step(n);
end;

procedure TChild.Missing(flag: Boolean);
begin
  if flag then
    inherited Vanished(1);  // expect error: unknown identifier: VANISHED
                            // expect position at: Vanished
  Count := Count + 1;
end;

function TGrand.Step(n: Integer): Integer;
begin
  Result := inherited Step(n) + 1000;
end;

var
  c: TChild;
  g: TGrand;
  total: Integer;
begin
  c := TChild.Create;
  Writeln(IntToStr(c.Step(4)));          // expect: 24
  Writeln(IntToStr(c.Count));            // expect: 8
  total := 1;
  c.Bump(total, 2);
  Writeln(IntToStr(total));              // expect: 13
  g := TGrand.Create;
  // In TChild.Twice, Self.Step dispatches to TGrand.Step; its inherited Step is TBase's.
  Writeln(IntToStr(g.Twice(2)));         // expect: 3021
  c.Missing(False);
  Writeln(IntToStr(c.Count));            // expect: 9
  c.Missing(True);
end.
