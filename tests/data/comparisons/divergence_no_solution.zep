[Profile]
  Title="a pair whose samples differ less between than within"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="mixed1"
    SampleSize=6
    SampleData={
      a 3 AAAAAAAAAAAAAAAAAAAA
      b 3 CCCCCCCCCCAAAAAAAAAA
    }
    SampleName="mixed2"
    SampleSize=6
    SampleData={
      a 3 AAAAAAAAAAAAAAAAAAAA
      b 3 CCCCCCCCCCAAAAAAAAAA
    }
    SampleName="far"
    SampleSize=6
    SampleData={
      c 3 AAAAAAAAAAGGGGGGGGGG
      d 3 AAAAAAAAAAGGGGGGGGGT
    }
