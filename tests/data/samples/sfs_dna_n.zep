[Profile]
  Title="DNA with N where the declared missing-data character is '?'"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="A"
    SampleSize=4
    SampleData={
      a 2 ACGTACGT
      b 1 ACGNACGT
      c 1 ACGTACGA
    }
    SampleName="B"
    SampleSize=3
    SampleData={
      d 2 ACGTACGT
      e 1 NCGTACCT
    }
