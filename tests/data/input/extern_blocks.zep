[Profile]
  Title="External blocks"
  NbSamples=1
  DataType=MICROSAT
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="ext"
    HaplList= EXTERN "ext_list.txt"
  [[DistanceMatrix]]
    MatrixName="extdm"
    MatrixSize=2
    LabelPosition=COLUMN
    MatrixData= EXTERN "ext_matrix.txt"
  [[Samples]]
    SampleName="s1"
    SampleSize=2
    SampleData={
      a 1
      b 1
    }
