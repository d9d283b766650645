[Profile]
  Title="Haplotype labels listed more than once in a sample"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="list1"
    HaplList={
      h1 ACGTACGTAC
      h2 ACGTACGTAA
    }
  [[Samples]]
    SampleName="defined here"
    SampleSize=4
    SampleData={
      h3 1 ACGTACGTTT
      h3 3
    }
    SampleName="from the list"
    SampleSize=5
    SampleData={
      h1 3
      h1 1
      h2 1
    }
