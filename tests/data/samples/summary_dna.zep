[Profile]
  Title="Two DNA samples for the summary line"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=4
    SampleData={
      h1 2 ACGTACGT
      h2 1 ACGAACGT
      h4 1 ACGTACGA
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h3 3 TCGAACGT
      h2 1
    }
